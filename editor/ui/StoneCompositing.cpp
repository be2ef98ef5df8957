/*
 * Blends a base image and an optional overlay through a mask's alpha into an ARGB target, and
 * resamples ARGB images bilinearly. coveredSpans runs first: its column ranges limit the work of
 * composeFrame and resampleBilinear, so they have to be taken from the very image used as mask or
 * source. composeFrame leaves pixels outside the spans alone, whereas resampleBilinear writes each
 * target row in full. composeStretched needs no spans and leaves scaling and blending to
 * juce::Graphics. Where SSE2 is available, vector loops take the bulk of a row and scalar loops
 * finish it.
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

Spans coveredSpans (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // The start value {width, -1} marks an empty row. Width lies beyond the last column, so the
    // first covered pixel always wins the min; alpha at columns 3 and 7 alone gives {3, 7}, clear
    // pixels between them included.
    Spans spans (static_cast<size_t> (data.height), {data.width, -1});
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
            {
                auto& span = spans[static_cast<size_t> (y)];
                span.first = std::min (span.first, x);
                span.second = x;
            }
    return spans;
}

void composeFrame (const juce::Image& base, const juce::Image& overlay, int overlayAlpha, const juce::Image& maskImage,
                   const Spans& spans, juce::Image& target)
{
    const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (maskImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData t (target, juce::Image::BitmapData::writeOnly);
    // Opacity 0 has to switch the overlay off here, since overlayAlpha + 1 would still give it a
    // weight of 1.
    const bool withOverlay = overlayAlpha > 0 && overlay.isValid();
    // A bitmap view needs a valid image to open, so the base stands in when there is no overlay.
    const juce::Image::BitmapData o (withOverlay ? overlay : base, juce::Image::BitmapData::readOnly);
    // With no bright layer its weight is 0 and it adds nothing.
    const auto extra = withOverlay ? static_cast<juce::uint32> (overlayAlpha + 1) : 0u;
    // The mask is read at its alpha byte, so it has to be an ARGB image.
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
            // Only full coverage gains one: (254 + 1) >> 8 is 0, while (255 + 1) >> 8 is 1.
            // Entries count from the span's first column, not from the row's start.
            weights[static_cast<size_t> (i)] = static_cast<juce::uint16> (coverage + ((coverage + 1) >> 8));
        }

        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time in 16-bit lanes. Each RGB pixel is read as four bytes (the row's
        // padding holds the last one's fourth) with its alpha set to 255, so alpha takes the
        // same arithmetic as the colours.
        if (b.pixelStride == 3 && o.pixelStride == 3)
        {
            // memcpy allows the unaligned read that three-byte pixels call for. The fourth byte
            // read belongs to the next pixel or the padding, and the OR overwrites it.
            const auto opaque = [] (const juce::uint8* pixel)
            {
                juce::uint32 v;
                std::memcpy (&v, pixel, sizeof (v));
                return static_cast<int> (v | 0xff000000u);
            };
            const auto zero = _mm_setzero_si128();
            const auto full = _mm_set1_epi16 (255), whole = _mm_set1_epi16 (256);
            const auto extraLanes = _mm_set1_epi16 (static_cast<short> (extra));
            // The second condition keeps the last four-byte read within the row: from column 0 the
            // pixels start at bytes 0, 3, 6 and 9, so the reads end after 13 bytes, which is 4 * 3
            // + 1. Pixels that fail it go to the scalar loop.
            for (; i + 4 <= count && (first + i + 4) * 3 + 1 <= b.lineStride; i += 4)
            {
                const auto* p = baseLine + (first + i) * 3;
                const auto* q = overLine + (first + i) * 3;
                // _mm_set_epi32 takes the highest lane first, so the leftmost pixel goes last.
                const auto under = _mm_set_epi32 (opaque (p + 9), opaque (p + 6), opaque (p + 3), opaque (p));
                const auto over = _mm_set_epi32 (opaque (q + 9), opaque (q + 6), opaque (q + 3), opaque (q));

                juce::uint64 four;
                std::memcpy (&four, weights.data() + i, sizeof (four));
                const auto w4 = _mm_cvtsi64_si128 (static_cast<long long> (four));
                const auto w = _mm_unpacklo_epi16 (w4, w4); // w0 w0 w1 w1 w2 w2 w3 w3
                // Each weight now fills the four channel lanes of its pixel: wLow holds w0 four
                // times and then w1 four times, wHigh the same for w2 and w3.
                const auto wLow = _mm_unpacklo_epi32 (w, w), wHigh = _mm_unpackhi_epi32 (w, w);

                // Blends two pixels, eight channels, with the scalar loop's formula; a change to
                // one has to be made in the other too.
                const auto half = [&] (__m128i weight, __m128i u, __m128i v)
                {
                    // 256 x 256 needs 17 bits: the product's high half shifted up joins its low half.
                    const auto e = _mm_or_si128 (_mm_slli_epi16 (_mm_mulhi_epu16 (weight, extraLanes), 8),
                                                 _mm_srli_epi16 (_mm_mullo_epi16 (weight, extraLanes), 8));
                    // At e = 256 the product is 65280, which still fits 16 unsigned bits, and
                    // inverse becomes 1. Any base byte times 1 then shifts down to 0, so a full
                    // overlay hides the base completely.
                    const auto inverse = _mm_sub_epi16 (whole, _mm_srli_epi16 (_mm_mullo_epi16 (e, full), 8));
                    const auto below = _mm_srli_epi16 (_mm_mullo_epi16 (weight, u), 8);
                    return _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (e, v), 8),
                                          _mm_srli_epi16 (_mm_mullo_epi16 (below, inverse), 8));
                };
                const auto low = half (wLow, _mm_unpacklo_epi8 (under, zero), _mm_unpacklo_epi8 (over, zero));
                const auto high = half (wHigh, _mm_unpackhi_epi8 (under, zero), _mm_unpackhi_epi8 (over, zero));
                // The store is unaligned because a span may begin at any column.
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + (first + i) * 4), _mm_packus_epi16 (low, high));
            }
        }
#endif
        // Takes what the vector loop left over, or the whole span where that loop did not run.
        for (; i < count; ++i)
        {
            const juce::uint32 w = weights[static_cast<size_t> (i)];
            const juce::uint32 e = (w * extra) >> 8;
            // With w = 256 and extra = 128, e is 128 and inverse is 129. A base byte of 200 under
            // an overlay byte of 100 gives 50 + 100 = 150, and alpha gives 127 + 128 = 255.
            const juce::uint32 inverse = 256 - ((e * 255) >> 8);
            const auto* p = baseLine + (first + i) * b.pixelStride;
            const auto* q = overLine + (first + i) * o.pixelStride;
            auto* d = out + (first + i) * 4;
            const auto channel = [&] (juce::uint32 under, juce::uint32 over)
            { return static_cast<juce::uint8> (((e * over) >> 8) + ((((w * under) >> 8) * inverse) >> 8)); };
            d[juce::PixelARGB::indexB] = channel (p[juce::PixelRGB::indexB], q[juce::PixelRGB::indexB]);
            d[juce::PixelARGB::indexG] = channel (p[juce::PixelRGB::indexG], q[juce::PixelRGB::indexG]);
            d[juce::PixelARGB::indexR] = channel (p[juce::PixelRGB::indexR], q[juce::PixelRGB::indexR]);
            // Running alpha through the same blend keeps the pixel premultiplied: coverage 128
            // without an overlay turns a base byte of 200 into 100 and alpha into 127.
            d[juce::PixelARGB::indexA] = channel (255, 255);
        }
    }
}

// Sampling at pixel centres with eight-bit weights, as JUCE's renderer does for a scaled image.
void resampleBilinear (const juce::Image& source, const Spans& spans, juce::Image& target)
{
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (target, juce::Image::BitmapData::writeOnly);

    struct Tap
    {
        int first, second;
        juce::uint32 weight; // of the second, out of 256
    };
    // Finds, for each target index, the two source indices to mix. From 4 to 2 pixels the step is
    // 2, so index 0 is centred on 0.5: taps 0 and 1, each weighing 128.
    const auto taps = [] (int from, int to)
    {
        std::vector<Tap> result (static_cast<size_t> (to));
        const auto step = static_cast<double> (from) / static_cast<double> (to);
        for (int i = 0; i < to; ++i)
        {
            // Enlarging puts the outer centres before the first source pixel, so this can be
            // negative and needs floor. From 2 to 4 pixels, index 0 gives -64, hence lo = -1, and
            // clamping makes both taps pixel 0.
            const auto hiRes = static_cast<int> (std::floor (((i + 0.5) * step - 0.5) * 256.0));
            const auto lo = hiRes >> 8;
            result[static_cast<size_t> (i)] = {juce::jlimit (0, from - 1, lo), juce::jlimit (0, from - 1, lo + 1),
                                               static_cast<juce::uint32> (hiRes & 255)};
        }
        return result;
    };
    const auto columns = taps (src.width, dst.width);
    const auto rows = taps (src.height, dst.height);

    // Separable: each source row is blended across first, then two such rows down, both in
    // 16-bit lanes (each product stays below 65536), rounding after each pass. Only columns
    // whose taps reach a covered pixel of the row are computed; the rest stay clear.
    const auto width = static_cast<size_t> (dst.width);
    // A source row already blended to the target's width; line -1 means that none is held yet.
    struct Across
    {
        int line = -1;
        size_t begin = 0, end = 0; // columns computed; the others are 0
        std::vector<juce::uint8> channels;
    };
    Across across[2];
    for (auto& a : across)
        a.channels.assign (width * 4, 0);

    const auto blendAcross = [&] (Across& a, int line)
    {
        // Clearing just the range computed last time is enough, as the other columns are still 0.
        std::fill (a.channels.begin() + static_cast<std::ptrdiff_t> (a.begin * 4),
                   a.channels.begin() + static_cast<std::ptrdiff_t> (a.end * 4), juce::uint8 (0));
        a.line = line;
        a.begin = a.end = 0;
        const auto& span = spans[static_cast<size_t> (line)];
        if (span.second < span.first)
            return;

        size_t x = 0;
        // Tap positions never decrease from left to right, so one walk finds the range: it starts
        // where a second tap reaches the span and ends where a first tap passes it.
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
        // Testing the right column of the pair covers the left one too. If only the left still
        // reaches the span, the scalar loop takes it.
        for (; x + 2 <= width && columns[x + 1].first <= span.second; x += 2)
        {
            const auto& c0 = columns[x];
            const auto& c1 = columns[x + 1];
            const auto firsts = _mm_unpacklo_epi8 (_mm_set_epi32 (0, 0, tap (c1.first), tap (c0.first)), zero);
            const auto seconds = _mm_unpacklo_epi8 (_mm_set_epi32 (0, 0, tap (c1.second), tap (c0.second)), zero);
            const auto w0 = static_cast<short> (256 - c0.weight), w1 = static_cast<short> (256 - c1.weight);
            const auto v0 = static_cast<short> (c0.weight), v1 = static_cast<short> (c1.weight);
            // The lanes are signed, but the sum is at most 255 * 256 + 128 = 65408 and the logical
            // shift below reads it as unsigned, so nothing is lost.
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
            // The two weights add up to 256, so equal taps keep their value: (256 * 200 + 128) >>
            // 8 is 200.
            const auto w1 = static_cast<juce::uint16> (col.weight), w0 = static_cast<juce::uint16> (256 - col.weight);
            for (size_t k = 0; k < 4; ++k)
                a.channels[x * 4 + k] =
                    static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * p0[k] + w1 * p1[k] + 128) >> 8);
        }
        a.end = x;
    };
    // Consecutive target rows often share source rows, so a row already held is returned without
    // being blended again.
    const auto rowAcross = [&] (int line) -> const Across&
    {
        for (auto& a : across)
            if (a.line == line)
                return a;
        // Rows go downwards: the one to replace is the one further up.
        auto& older = across[0].line < across[1].line ? across[0] : across[1];
        blendAcross (older, line);
        return older;
    };

    for (int y = 0; y < dst.height; ++y)
    {
        const auto& row = rows[static_cast<size_t> (y)];
        // The upper row is fetched first. Fetching the lower one then replaces the other buffer,
        // whose line is smaller, so this reference keeps its contents. At the image's edges both
        // may refer to the same buffer.
        const auto& upper = rowAcross (row.first);
        const auto& lower = rowAcross (row.second);
        const auto w1 = static_cast<juce::uint16> (row.weight), w0 = static_cast<juce::uint16> (256 - row.weight);
        auto* out = dst.getLinePointer (y);

        // The union of both ranges is needed, since one row may have pixels where the other is
        // clear; outside its own range a row reads as 0.
        auto begin = std::min (upper.begin, lower.begin), end = std::max (upper.end, lower.end);
        if (end <= begin)
            begin = end = 0;
        // The columns on either side are cleared explicitly, so the target needs no clearing
        // beforehand.
        std::fill (out, out + begin * 4, juce::uint8 (0));
        std::fill (out + end * 4, out + width * 4, juce::uint8 (0));

        const auto* u = upper.channels.data();
        const auto* l = lower.channels.data();
        for (size_t i = begin * 4; i < end * 4; ++i)
            out[i] = static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * u[i] + w1 * l[i] + 128) >> 8);
    }
}

void composeStretched (const juce::Image& base, const juce::Image& overlay, float opacity, const juce::Image& maskImage,
                       juce::Image& target)
{
    // The clip keeps drawing out of the uncovered pixels, so old content there would survive
    // without this.
    target.clear (target.getBounds());
    juce::Graphics g (target);
    g.reduceClipRegion (maskImage, {});
    const auto area = target.getBounds().toFloat();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (base, area);
    if (overlay.isValid())
    {
        // Set after the base is drawn, so that it fades the overlay alone. This opacity runs from
        // 0 to 1, unlike composeFrame's 0 to 255.
        g.setOpacity (opacity);
        g.drawImage (overlay, area);
    }
}

} // namespace hvn::ui
