#include "editor/ui/JpegDecoding.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace hvn::ui
{
namespace
{

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

[[noreturn]] void jumpOnError (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->failed, 1);
}

void ignoreMessage (j_common_ptr, int) {}
void ignoreOutput (j_common_ptr) {}

} // namespace

// Straight into the rows of an RGB image, which JUCE keeps as blue, green, red bytes: the same
// library and settings as JUCE's reader, so the same pixels, without a fresh image and a
// second pass over every pixel per frame.
void decodeJpegInto (const void* data, int size, juce::Image& target)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size <= 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
    {
        target = {};
        return;
    }

    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.emit_message = ignoreMessage;
    errors.manager.output_message = ignoreOutput;

    if (setjmp (errors.failed) != 0)
    {
        jpeg_destroy_decompress (&info);
        target = {};
        return;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, bytes, static_cast<unsigned long> (size));
    jpeg_read_header (&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress (&info);

    const auto w = static_cast<int> (info.output_width);
    const auto h = static_cast<int> (info.output_height);
    if (target.isNull() || target.getFormat() != juce::Image::RGB || target.getWidth() != w ||
        target.getHeight() != h || target.getReferenceCount() > 1)
        target = juce::Image (juce::Image::RGB, w, h, false);

    // A failing read jumps back to the setjmp above, so nothing with a destructor may be
    // alive across it: take the rows' address first.
    juce::uint8* firstRow = nullptr;
    int lineStride = 0;
    {
        const juce::Image::BitmapData rows (target, juce::Image::BitmapData::writeOnly);
        firstRow = rows.data;
        lineStride = rows.lineStride;
    }

    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = firstRow + static_cast<size_t> (info.output_scanline) * static_cast<size_t> (lineStride);
        jpeg_read_scanlines (&info, &row, 1);
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
}

} // namespace hvn::ui
