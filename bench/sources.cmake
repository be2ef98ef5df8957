find_package(benchmark REQUIRED)

add_executable(zelto_bench ${CMAKE_CURRENT_LIST_DIR}/ProcessorBenchmark.cpp)
target_include_directories(zelto_bench PRIVATE $<TARGET_PROPERTY:Zelto,INCLUDE_DIRECTORIES>)
target_compile_definitions(zelto_bench PRIVATE $<TARGET_PROPERTY:Zelto,COMPILE_DEFINITIONS>)
target_link_libraries(zelto_bench PRIVATE Zelto benchmark::benchmark)
target_compile_options(zelto_bench PRIVATE ${ZELTO_WARNINGS})

# The editor's animation: the stone's repaint at the editor's sizes and one frame decode.
# Opens windowless components, but JUCE's desktop wants an X display: run it under
# tools/with-display.sh.
add_executable(zelto_editor_bench ${CMAKE_CURRENT_LIST_DIR}/EditorBenchmark.cpp)
target_include_directories(zelto_editor_bench PRIVATE $<TARGET_PROPERTY:Zelto,INCLUDE_DIRECTORIES>)
target_compile_definitions(zelto_editor_bench PRIVATE $<TARGET_PROPERTY:Zelto,COMPILE_DEFINITIONS>)
target_link_libraries(zelto_editor_bench PRIVATE Zelto benchmark::benchmark)
target_compile_options(zelto_editor_bench PRIVATE ${ZELTO_WARNINGS})
