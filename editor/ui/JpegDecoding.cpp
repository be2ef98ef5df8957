#include "editor/ui/JpegDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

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
    decodeJpegInto (data, size, target, {0, std::numeric_limits<int>::max()});
}

void decodeJpegInto (const void* data, int size, juce::Image& target, juce::Range<int> rows, juce::Range<int> columns)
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
        const juce::Image::BitmapData pixels (target, juce::Image::BitmapData::writeOnly);
        firstRow = pixels.data;
        lineStride = pixels.lineStride;
    }

    // Rows and columns left out cost only their entropy decoding, not their transform and
    // colours. The library widens the columns to whole blocks and decodes those exactly as
    // a whole decode does.
    const auto wanted = rows.getIntersectionWith ({0, h});
    auto across = columns.getIntersectionWith ({0, w});
    if (!wanted.isEmpty() && !across.isEmpty() && across != juce::Range<int> (0, w))
    {
        auto x = static_cast<JDIMENSION> (across.getStart()), width = static_cast<JDIMENSION> (across.getLength());
        jpeg_crop_scanline (&info, &x, &width);
        across = juce::Range<int>::withStartAndLength (static_cast<int> (x), static_cast<int> (width));
    }

    const auto rowBytes = static_cast<size_t> (lineStride);
    for (int y = 0; y < h; ++y)
    {
        auto* line = firstRow + static_cast<size_t> (y) * rowBytes;
        if (!wanted.contains (y) || across.isEmpty())
        {
            std::memset (line, 0, static_cast<size_t> (w * 3));
            continue;
        }
        std::memset (line, 0, static_cast<size_t> (across.getStart() * 3));
        std::memset (line + across.getEnd() * 3, 0, static_cast<size_t> ((w - across.getEnd()) * 3));
    }

    if (!wanted.isEmpty() && !across.isEmpty())
    {
        if (wanted.getStart() > 0)
            jpeg_skip_scanlines (&info, static_cast<JDIMENSION> (wanted.getStart()));
        while (info.output_scanline < static_cast<JDIMENSION> (wanted.getEnd()))
        {
            JSAMPROW row = firstRow + static_cast<size_t> (info.output_scanline) * rowBytes +
                           static_cast<size_t> (across.getStart() * 3);
            jpeg_read_scanlines (&info, &row, 1);
        }
    }

    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
}

} // namespace hvn::ui
