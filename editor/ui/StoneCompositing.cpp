/*
 * Blends and scales a masked two-layer picture on the CPU, one pixel row at a time. The work rests
 * on spans, the first and last covered column of each row: composeFrame fills them from a base, a
 * bright layer and a mask, and the resampling and blending functions skip what lies outside them
 * as clear. A composed frame can then be scaled by resampleBilinear, scaled straight onto an
 * opaque RGB picture by resampleOver, or, when already scaled, laid on one by blendOver. The SSE2
 * branches yield the same bytes as the plain loops that finish each run. composeStretched takes
 * another route and leaves the blending to juce::Graphics.
 */
#include "editor/ui/StoneCompositing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hvn::ui
{

// Both ends of a span are inclusive, and a second below the first marks a row with no coverage.
// Clear pixels between two covered ones still count as inside. The result describes the image as
// it is now, so it has to be taken again when the image's coverage changes.
Spans coveredSpans (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // The starting value {width, -1} is an empty span, and it also suits the slower loop below:
    // the first covered column x lowers first from width to x and raises second from -1 to x.
    Spans spans (static_cast<size_t> (data.height), {data.width, -1});
    for (int y = 0; y < data.height; ++y)
    {
        auto& span = spans[static_cast<size_t> (y)];
        if (data.pixelFormat == juce::Image::ARGB)
        {
            // From either end to the first pixel with any alpha.
            const auto* alpha = data.getLinePointer (y) + juce::PixelARGB::indexA;
            int first = 0, last = data.width - 1;
            // The test first <= last keeps the scan inside a wholly clear row. There first ends at
            // width, the backward scan does not run, and the span keeps its empty value.
            while (first <= last && alpha[first * data.pixelStride] == 0)
                ++first;
            while (last >= first && alpha[last * data.pixelStride] == 0)
                --last;
            if (first <= last)
                span = {first, last};
            continue;
        }

        // Other pixel formats go through getPixelColour, which is slower but knows each layout. An
        // RGB image has no alpha, so its pixels all read as opaque and the span is the full row.
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
            {
                span.first = std::min (span.first, x);
                span.second = x;
            }
    }
    return spans;
}

// Base, overlay, mask and target are read at the same columns and rows, so they need equal sizes,
// with an alpha channel in the mask and four-byte ARGB pixels in the target. The spans must be
// those of the mask. Target pixels outside them are not written and keep what they held, so they
// have to be clear beforehand if the result is to be clear there.
void composeFrame (const juce::Image& base, const juce::Image& overlay, int overlayAlpha, const juce::Image& maskImage,
                   const Spans& spans, juce::Image& target)
{
    const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (maskImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData t (target, juce::Image::BitmapData::writeOnly);
    const bool withOverlay = overlayAlpha > 0 && overlay.isValid();
    // Standing in the base for a missing bright layer gives both loops valid pixels to read, so
    // neither needs a second version without the overlay.
    const juce::Image::BitmapData o (withOverlay ? overlay : base, juce::Image::BitmapData::readOnly);
    // With no bright layer its weight is 0 and it adds nothing.
    const auto extra = withOverlay ? static_cast<juce::uint32> (overlayAlpha + 1) : 0u;
    const auto alphaOffset = static_cast<int> (juce::PixelARGB::indexA);

    // The renderer's two blends of an opaque pixel into a clear one, in one pass: the base at
    // the mask's coverage (a full 255 weighs 256, so the pixel is copied as it is), then the
    // bright layer at its opacity times the coverage. Every product stays below 65536, and the
    // sums stay within a byte, so no clamping is needed.
    std::vector<juce::uint16> weights (static_cast<size_t> (t.width));
    for (int y = 0; y < t.height; ++y)
    {
        const auto& span = spans[static_cast<size_t> (y)];
        if (span.second < span.first)
            continue;

        const auto* maskLine = m.getLinePointer (y) + alphaOffset;
        const auto* baseLine = b.getLinePointer (y);
        const auto* overLine = o.getLinePointer (y);
        auto* out = t.getLinePointer (y);
        const auto first = span.first, count = span.second - span.first + 1;

        for (int i = 0; i < count; ++i)
        {
            const auto coverage = static_cast<juce::uint32> (maskLine[(first + i) * m.pixelStride]);
            // The added term is 1 only for a coverage of 255: 255 becomes 256, while 254 stays 254
            // and 0 stays 0. A shift by 8 can then replace a division by 255 and still copy fully
            // covered pixels exactly.
            weights[static_cast<size_t> (i)] = static_cast<juce::uint16> (coverage + ((coverage + 1) >> 8));
        }

        // The index i is shared: the fast loop advances it in fours and the plain loop carries on
        // from wherever it stopped, which is 0 when the fast loop cannot run.
        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time in 16-bit lanes. Each RGB pixel is read as four bytes (the row's
        // padding holds the last one's fourth) with its alpha set to 255, so alpha takes the
        // same arithmetic as the colours.
        if (b.pixelStride == 3 && o.pixelStride == 3)
        {
            const auto opaque = [] (const juce::uint8* pixel)
            {
                juce::uint32 v;
                std::memcpy (&v, pixel, sizeof (v));
                return static_cast<int> (v | 0xff000000u);
            };
            const auto zero = _mm_setzero_si128();
            const auto full = _mm_set1_epi16 (255), whole = _mm_set1_epi16 (256);
            const auto extraLanes = _mm_set1_epi16 (static_cast<short> (extra));
            // The fourth pixel starts at byte (first + i + 3) * 3 and is read as four bytes, so
            // the read ends at (first + i + 4) * 3 + 1. That end must not pass the row's stride;
            // pixels for which it would are left to the plain loop.
            for (; i + 4 <= count && (first + i + 4) * 3 + 1 <= b.lineStride; i += 4)
            {
                const auto* p = baseLine + (first + i) * 3;
                const auto* q = overLine + (first + i) * 3;
                const auto under = _mm_set_epi32 (opaque (p + 9), opaque (p + 6), opaque (p + 3), opaque (p));
                const auto over = _mm_set_epi32 (opaque (q + 9), opaque (q + 6), opaque (q + 3), opaque (q));

                juce::uint64 four;
                std::memcpy (&four, weights.data() + i, sizeof (four));
                const auto w4 = _mm_cvtsi64_si128 (static_cast<long long> (four));
                const auto w = _mm_unpacklo_epi16 (w4, w4); // w0 w0 w1 w1 w2 w2 w3 w3
                // After this each weight fills four neighbouring lanes, one per channel: wLow
                // holds w0 four times and then w1 four times, wHigh the same for w2 and w3. That
                // matches the order of the unpacked pixel bytes.
                const auto wLow = _mm_unpacklo_epi32 (w, w), wHigh = _mm_unpackhi_epi32 (w, w);

                const auto half = [&] (__m128i weight, __m128i u, __m128i v)
                {
                    // 256 x 256 needs 17 bits: the product's high half shifted up joins its low half.
                    const auto e = _mm_or_si128 (_mm_slli_epi16 (_mm_mulhi_epu16 (weight, extraLanes), 8),
                                                 _mm_srli_epi16 (_mm_mullo_epi16 (weight, extraLanes), 8));
                    // The largest product here is 256 x 255 = 65280, which still fits an unsigned
                    // 16-bit lane, so the low half of the multiplication is the whole product. The
                    // shifts must be logical ones, since such values have the sign bit set.
                    const auto inverse = _mm_sub_epi16 (whole, _mm_srli_epi16 (_mm_mullo_epi16 (e, full), 8));
                    const auto below = _mm_srli_epi16 (_mm_mullo_epi16 (weight, u), 8);
                    return _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (e, v), 8),
                                          _mm_srli_epi16 (_mm_mullo_epi16 (below, inverse), 8));
                };
                const auto low = half (wLow, _mm_unpacklo_epi8 (under, zero), _mm_unpacklo_epi8 (over, zero));
                const auto high = half (wHigh, _mm_unpackhi_epi8 (under, zero), _mm_unpackhi_epi8 (over, zero));
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + (first + i) * 4), _mm_packus_epi16 (low, high));
            }
        }
#endif
        // Takes the last few pixels of the span, or the whole span when the pixels are not three
        // bytes wide. Its rounding has to stay in step with the fast loop, or a seam would show
        // where one hands over to the other.
        for (; i < count; ++i)
        {
            const juce::uint32 w = weights[static_cast<size_t> (i)];
            const juce::uint32 e = (w * extra) >> 8;
            // With full coverage and an overlayAlpha of 127, extra is 128 and e is 128, so inverse
            // is 256 - 127 = 129. A base value of 100 under a bright value of 200 gives 100 + 50 =
            // 150, and alpha gives 127 + 128 = 255, still opaque.
            const juce::uint32 inverse = 256 - ((e * 255) >> 8);
            const auto* p = baseLine + (first + i) * b.pixelStride;
            const auto* q = overLine + (first + i) * o.pixelStride;
            auto* d = out + (first + i) * 4;
            const auto channel = [&] (juce::uint32 under, juce::uint32 over)
            { return static_cast<juce::uint8> (((e * over) >> 8) + ((((w * under) >> 8) * inverse) >> 8)); };
            d[juce::PixelARGB::indexB] = channel (p[juce::PixelRGB::indexB], q[juce::PixelRGB::indexB]);
            d[juce::PixelARGB::indexG] = channel (p[juce::PixelRGB::indexG], q[juce::PixelRGB::indexG]);
            d[juce::PixelARGB::indexR] = channel (p[juce::PixelRGB::indexR], q[juce::PixelRGB::indexR]);
            // Running alpha through the same formula with 255 for both layers leaves the pixel
            // premultiplied: its colours were scaled by the same weights, as the later blends
            // expect.
            d[juce::PixelARGB::indexA] = channel (255, 255);
        }
    }
}

namespace
{

// Sampling at pixel centres with eight-bit weights, as JUCE's renderer does for a scaled image.
void makeTaps (std::vector<ResampleWorkspace::Tap>& result, int from, int to)
{
    result.resize (static_cast<size_t> (to));
    const auto step = static_cast<double> (from) / static_cast<double> (to);
    for (int i = 0; i < to; ++i)
    {
        // The position is in 256ths of a source pixel. Going from 4 to 2 pixels, column 0 gives
        // 128: source pixels 0 and 1, half each. Going from 2 to 4, column 0 gives -64, and floor
        // with the arithmetic shift makes that pixel -1 with weight 192.
        const auto hiRes = static_cast<int> (std::floor (((i + 0.5) * step - 0.5) * 256.0));
        const auto lo = hiRes >> 8;
        // Both taps are clamped into the source, so a position beyond an edge reads the edge pixel
        // twice and its weight no longer matters. Taps never decrease from one entry to the next,
        // which the column runs and the row reuse in resampleRows depend on.
        result[static_cast<size_t> (i)] = {juce::jlimit (0, from - 1, lo), juce::jlimit (0, from - 1, lo + 1),
                                           static_cast<juce::uint32> (hiRes & 255)};
    }
}

// Separable: each source row is blended across first, then two such rows down, both in 16-bit
// lanes (each product stays below 65536), rounding after each pass. Only columns whose taps
// reach a covered pixel of the row are computed. Hands each target row's computed columns
// [begin, end), four bytes a pixel indexed from column 0, to row (y, begin, end, pixels).
template <typename Row>
void resampleRows (const juce::Image& source, const Spans& spans, int targetWidth, int targetHeight,
                   ResampleWorkspace& ws, Row&& row)
{
    // The source must have four-byte pixels, and the spans one entry per source row. The tables
    // and buffers in the workspace are rebuilt only when a size changes, so repeated calls at the
    // same sizes allocate nothing here.
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    const auto width = static_cast<size_t> (targetWidth);

    if (ws.from != juce::Point<int> (src.width, src.height) || ws.to != juce::Point<int> (targetWidth, targetHeight))
    {
        makeTaps (ws.columns, src.width, targetWidth);
        makeTaps (ws.rows, src.height, targetHeight);
        for (auto& a : ws.across)
        {
            a.channels.assign (width * 4, 0);
            a.begin = a.end = 0;
        }
        ws.out.assign (width * 4, 0);
        ws.from = {src.width, src.height};
        ws.to = {targetWidth, targetHeight};
    }
    // The sizes may match the last call while the picture differs, so the blended rows are
    // forgotten each time. Their begin and end stay, because blendAcross needs them to know which
    // columns to wipe.
    for (auto& a : ws.across)
        a.line = -1;

    const auto& columns = ws.columns;
    const auto blendAcross = [&] (ResampleWorkspace::Across& a, int line)
    {
        // Outside [begin, end) a buffer is always zero, so wiping the old range is enough to clear
        // it all. The vertical pass relies on this: it reads both rows over their joint range, and
        // a column that only one row computed must read as clear in the other.
        std::fill (a.channels.begin() + static_cast<std::ptrdiff_t> (a.begin * 4),
                   a.channels.begin() + static_cast<std::ptrdiff_t> (a.end * 4), juce::uint8 (0));
        a.line = line;
        a.begin = a.end = 0;
        const auto& span = spans[static_cast<size_t> (line)];
        if (span.second < span.first)
            return;

        size_t x = 0;
        // A column is wanted once its second tap reaches the span and for as long as its first tap
        // has not passed it. As taps never decrease, the wanted columns form one unbroken run.
        while (x < width && columns[x].second < span.first)
            ++x;
        a.begin = x;
        const auto* pixels = src.getLinePointer (line);
#if defined(__SSE2__)
        // Two columns at a time: both taps of each in 16-bit lanes, weighed and summed.
        const auto zero = _mm_setzero_si128(), rounding = _mm_set1_epi16 (128);
        const auto tap = [pixels] (int column)
        {
            juce::uint32 v;
            std::memcpy (&v, pixels + column * 4, sizeof (v));
            return static_cast<int> (v);
        };
        // Testing the first tap of column x + 1 is enough, since that of x is no greater. If only
        // x still reaches the span, the plain loop below takes it.
        for (; x + 2 <= width && columns[x + 1].first <= span.second; x += 2)
        {
            const auto& c0 = columns[x];
            const auto& c1 = columns[x + 1];
            const auto firsts = _mm_unpacklo_epi8 (_mm_set_epi32 (0, 0, tap (c1.first), tap (c0.first)), zero);
            const auto seconds = _mm_unpacklo_epi8 (_mm_set_epi32 (0, 0, tap (c1.second), tap (c0.second)), zero);
            const auto w0 = static_cast<short> (256 - c0.weight), w1 = static_cast<short> (256 - c1.weight);
            const auto v0 = static_cast<short> (c0.weight), v1 = static_cast<short> (c1.weight);
            // The two weights of a tap pair add up to 256, so the sum is at most 256 x 255 + 128 =
            // 65408 and cannot overflow its lane. The 128 makes the shift round to nearest.
            const auto sum = _mm_add_epi16 (
                _mm_add_epi16 (_mm_mullo_epi16 (firsts, _mm_set_epi16 (w1, w1, w1, w1, w0, w0, w0, w0)),
                               _mm_mullo_epi16 (seconds, _mm_set_epi16 (v1, v1, v1, v1, v0, v0, v0, v0))),
                rounding);
            const auto packed = _mm_packus_epi16 (_mm_srli_epi16 (sum, 8), zero);
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (a.channels.data() + x * 4), packed);
        }
#endif
        for (; x < width && columns[x].first <= span.second; ++x)
        {
            const auto& col = columns[x];
            const auto* p0 = pixels + col.first * 4;
            const auto* p1 = pixels + col.second * 4;
            const auto w1 = static_cast<juce::uint16> (col.weight), w0 = static_cast<juce::uint16> (256 - col.weight);
            for (size_t k = 0; k < 4; ++k)
                a.channels[x * 4 + k] =
                    static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * p0[k] + w1 * p1[k] + 128) >> 8);
        }
        a.end = x;
    };
    const auto rowAcross = [&] (int line) -> const ResampleWorkspace::Across&
    {
        // A source row that is already blended is reused, as when enlarging puts several target
        // rows between the same two source rows. At a clamped edge both taps name one row and get
        // the same buffer.
        for (auto& a : ws.across)
            if (a.line == line)
                return a;
        // Rows go downwards: the one to replace is the one further up.
        auto& older = ws.across[0].line < ws.across[1].line ? ws.across[0] : ws.across[1];
        // Replacing the row further up cannot overwrite the one just returned as upper: the lower
        // tap is at most one row below it, so the other buffer holds either that row or an older
        // one.
        blendAcross (older, line);
        return older;
    };

    auto* out = ws.out.data();
    for (int y = 0; y < targetHeight; ++y)
    {
        const auto& taps = ws.rows[static_cast<size_t> (y)];
        const auto& upper = rowAcross (taps.first);
        const auto& lower = rowAcross (taps.second);
        const auto w1 = static_cast<juce::uint16> (taps.weight), w0 = static_cast<juce::uint16> (256 - taps.weight);

        // The joint range can include clear columns. A source row without coverage has the range 0
        // to 0, so beside one with 5 to 10 the result is 0 to 10.
        auto begin = std::min (upper.begin, lower.begin), end = std::max (upper.end, lower.end);
        if (end <= begin)
            begin = end = 0;

        const auto* u = upper.channels.data();
        const auto* l = lower.channels.data();
        for (size_t i = begin * 4; i < end * 4; ++i)
            out[i] = static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * u[i] + w1 * l[i] + 128) >> 8);

        // Called for every target row from the top, with an empty range where nothing is covered.
        // The buffer is reused between rows, so outside [begin, end) it may hold pixels of an
        // earlier row and must not be read.
        row (y, static_cast<int> (begin), static_cast<int> (end), out);
    }
}

// One row of blendOver: count premultiplied ARGB pixels over as many RGB ones into out (which
// may be below itself); room is the bytes readable from below on.
void blendRowOver (const juce::uint8* src, const juce::uint8* below, juce::uint8* out, int count, int room)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; each RGB pixel is read as four bytes, and the
    // result written as three.
    const auto zero = _mm_setzero_si128(), whole = _mm_set1_epi16 (256);
    const auto four = [] (const juce::uint8* pixel)
    {
        juce::uint32 v;
        std::memcpy (&v, pixel, sizeof (v));
        return static_cast<int> (v);
    };
    // Only the alpha bytes are set in this mask. After the AND the colour bytes are 0 on both
    // sides and compare equal, so all 16 bits of the movemask are set exactly when four alphas are
    // 255.
    const auto opaque = _mm_set1_epi32 (static_cast<int> (0xffu << (8 * juce::PixelARGB::indexA)));
    // The fourth pixel's read ends at byte i * 3 + 13 from below, which must lie within room.
    for (; i + 4 <= count && (i + 3) * 3 + 4 <= room; i += 4)
    {
        const auto from = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i * 4));
        auto result = from;

        // Four opaque pixels come out as they are (the pixel below weighs 0): only the disc's
        // soft edge reads what lies below.
        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (_mm_and_si128 (from, opaque), opaque)) != 0xffff)
        {
            const auto* q = below + i * 3;
            // The fourth byte of each pixel read here belongs to its neighbour. Whatever the blend
            // makes of it lands in the alpha byte, which does not survive the three-byte output.
            const auto dst = _mm_set_epi32 (four (q + 9), four (q + 6), four (q + 3), four (q));

            const auto half = [&] (__m128i s16, __m128i d16)
            {
                constexpr int a = juce::PixelARGB::indexA;
                const auto alpha =
                    _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s16, _MM_SHUFFLE (a, a, a, a)), _MM_SHUFFLE (a, a, a, a));
                return _mm_add_epi16 (s16, _mm_srli_epi16 (_mm_mullo_epi16 (d16, _mm_sub_epi16 (whole, alpha)), 8));
            };
            result = _mm_packus_epi16 (half (_mm_unpacklo_epi8 (from, zero), _mm_unpacklo_epi8 (dst, zero)),
                                       half (_mm_unpackhi_epi8 (from, zero), _mm_unpackhi_epi8 (dst, zero)));
        }

        // The colour bytes of each lane lie in the same order as an RGB pixel's: three of them
        // go out per pixel, the last pixel's without its fourth byte.
        static_assert (static_cast<int> (juce::PixelARGB::indexB) == static_cast<int> (juce::PixelRGB::indexB) &&
                       static_cast<int> (juce::PixelARGB::indexG) == static_cast<int> (juce::PixelRGB::indexG) &&
                       static_cast<int> (juce::PixelARGB::indexR) == static_cast<int> (juce::PixelRGB::indexR));
        auto* d = out + i * 3;
        juce::uint32 p0 = static_cast<juce::uint32> (_mm_cvtsi128_si32 (result));
        juce::uint32 p1 = static_cast<juce::uint32> (_mm_cvtsi128_si32 (_mm_srli_si128 (result, 4)));
        juce::uint32 p2 = static_cast<juce::uint32> (_mm_cvtsi128_si32 (_mm_srli_si128 (result, 8)));
        juce::uint32 p3 = static_cast<juce::uint32> (_mm_cvtsi128_si32 (_mm_srli_si128 (result, 12)));
        // The writes must go upwards: each spills one byte into the next pixel, and the next write
        // puts that right. The last one stops at three bytes, because the byte after it belongs to
        // a pixel not blended yet or outside the run. All four pixels below were read before this,
        // so out may be the same row.
        std::memcpy (d, &p0, 4);
        std::memcpy (d + 3, &p1, 4);
        std::memcpy (d + 6, &p2, 4);
        std::memcpy (d + 9, &p3, 3);
    }
#endif
    for (; i < count; ++i)
    {
        const auto* s4 = src + i * 4;
        // Subtracting from 256 makes both ends exact: alpha 0 keeps the pixel below unchanged, and
        // alpha 255 leaves it a weight of 1, which the shift turns into 0. With alpha 128, a
        // premultiplied 100 over 200 gives 100 + 100 = 200.
        const auto inverse = 256u - s4[juce::PixelARGB::indexA];
        const auto* b = below + i * 3;
        auto* d = out + i * 3;
        const auto channel = [&] (int rgbIndex, int argbIndex)
        {
            const auto v = s4[argbIndex] + ((b[rgbIndex] * inverse) >> 8);
            d[rgbIndex] = static_cast<juce::uint8> (std::min (v, 255u));
        };
        channel (juce::PixelRGB::indexB, juce::PixelARGB::indexB);
        channel (juce::PixelRGB::indexG, juce::PixelARGB::indexG);
        channel (juce::PixelRGB::indexR, juce::PixelARGB::indexR);
    }
}

bool blendableOver (const juce::Image::BitmapData& u, const juce::Image::BitmapData& t)
{
    // Equal sizes let one row number and one byte offset serve both the picture below and the
    // target.
    return u.pixelFormat == juce::Image::RGB && t.pixelFormat == juce::Image::RGB && u.width == t.width &&
           u.height == t.height;
}

// Where over's row y, columns [first, last], falls on target: the clipped columns and row.
bool placeRow (juce::Point<int> at, int y, int first, int last, int width, int height, int& from, int& to)
{
    if (at.y + y < 0 || at.y + y >= height || last < first)
        return false;
    // The results are columns of the upper image, not of the target. With at.x = -10, a target 100
    // wide and columns 5 to 200, they are 10 to 109, which land on target columns 0 to 99.
    from = std::max (first, -at.x);
    to = std::min (last, width - 1 - at.x);
    return from <= to;
}

} // namespace

// Writes every pixel of the ARGB target, clearing those outside the computed columns, so the
// target needs no clearing first. The computed spans are emptied before the source spans are read,
// so they must not be the same object.
void resampleBilinear (const juce::Image& source, const Spans& spans, juce::Image& target, Spans* computed)
{
    const juce::Image::BitmapData dst (target, juce::Image::BitmapData::writeOnly);
    ResampleWorkspace ws;
    if (computed != nullptr)
        computed->assign (static_cast<size_t> (dst.height), {0, -1});

    const auto width = static_cast<size_t> (dst.width);
    resampleRows (source, spans, dst.width, dst.height, ws,
                  [&] (int y, int begin, int end, const juce::uint8* pixels)
                  {
                      auto* out = dst.getLinePointer (y);
                      const auto b = static_cast<size_t> (begin), e = static_cast<size_t> (end);
                      std::fill (out, out + b * 4, juce::uint8 (0));
                      std::copy (pixels + b * 4, pixels + e * 4, out + b * 4);
                      std::fill (out + e * 4, out + width * 4, juce::uint8 (0));
                      // The end column is exclusive and a span's is inclusive, hence end - 1; an
                      // empty range of 0 to 0 becomes the empty span {0, -1}.
                      if (computed != nullptr)
                          (*computed)[static_cast<size_t> (y)] = {begin, end - 1};
                  });
}

// Scales and blends in one pass, without an image in between; size is the scaled picture's and at
// is where its top left pixel falls, which may be outside the target. Pixels the picture does not
// reach are not copied from under, so the target must already hold them. Mismatched formats or
// sizes leave the target unchanged.
void resampleOver (const juce::Image& source, const Spans& spans, juce::Point<int> size, const juce::Image& under,
                   juce::Point<int> at, juce::Image& target, ResampleWorkspace& workspace)
{
    const juce::Image::BitmapData u (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData t (target, juce::Image::BitmapData::readWrite);
    if (!blendableOver (u, t))
    {
        jassertfalse;
        return;
    }

    resampleRows (source, spans, size.x, size.y, workspace,
                  [&] (int y, int begin, int end, const juce::uint8* pixels)
                  {
                      int first = 0, last = 0;
                      if (!placeRow (at, y, begin, end - 1, t.width, t.height, first, last))
                          return;
                      const auto offset = (at.x + first) * 3;
                      // The scaled row is indexed from its own column 0, while the offset counts
                      // bytes in the target's row. What is left of the row's stride after the
                      // offset tells blendRowOver how far it may read.
                      blendRowOver (pixels + first * 4, u.getLinePointer (at.y + y) + offset,
                                    t.getLinePointer (at.y + y) + offset, last - first + 1, u.lineStride - offset);
                  });
}

// The unscaled counterpart of resampleOver, with the same rule that target pixels outside the
// spans stay as they are. The spans need one entry per row of over, such as those resampleBilinear
// reports for its target.
void blendOver (const juce::Image& over, const Spans& spans, const juce::Image& under, juce::Point<int> at,
                juce::Image& target)
{
    const juce::Image::BitmapData o (over, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData u (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData t (target, juce::Image::BitmapData::readWrite);
    if (o.pixelFormat != juce::Image::ARGB || !blendableOver (u, t))
    {
        jassertfalse;
        return;
    }

    for (int y = 0; y < o.height; ++y)
    {
        const auto& span = spans[static_cast<size_t> (y)];
        int first = 0, last = 0;
        if (!placeRow (at, y, span.first, span.second, t.width, t.height, first, last))
            continue;
        const auto offset = (at.x + first) * 3;
        blendRowOver (o.getLinePointer (y) + first * 4, u.getLinePointer (at.y + y) + offset,
                      t.getLinePointer (at.y + y) + offset, last - first + 1, u.lineStride - offset);
    }
}

void composeStretched (const juce::Image& base, const juce::Image& overlay, float opacity, const juce::Image& maskImage,
                       juce::Image& target)
{
    // The mask's soft edge blends with what is already in the target, so old pixels would show
    // through there unless cleared first.
    target.clear (target.getBounds());
    juce::Graphics g (target);
    // The mask is laid on the target's top left corner unscaled, so it has to be made at the
    // target's size. Set before any drawing, it limits both layers alike.
    g.reduceClipRegion (maskImage, {});
    const auto area = target.getBounds().toFloat();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (base, area);
    if (overlay.isValid())
    {
        // The opacity applies to what is drawn after it, so it must follow the base, which is
        // drawn at full strength.
        g.setOpacity (opacity);
        g.drawImage (overlay, area);
    }
}

} // namespace hvn::ui
