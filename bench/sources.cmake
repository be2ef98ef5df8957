find_package(benchmark REQUIRED)

add_executable(zelto_bench ${CMAKE_CURRENT_LIST_DIR}/ProcessorBenchmark.cpp)
target_include_directories(zelto_bench PRIVATE $<TARGET_PROPERTY:Zelto,INCLUDE_DIRECTORIES>)
target_compile_definitions(zelto_bench PRIVATE $<TARGET_PROPERTY:Zelto,COMPILE_DEFINITIONS>)
target_link_libraries(zelto_bench PRIVATE Zelto benchmark::benchmark)
target_compile_options(zelto_bench PRIVATE ${ZELTO_WARNINGS})
