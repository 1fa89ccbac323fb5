/*
 * Draws a cover from nothing but two names: they are hashed to 32 bits, and slices of that number
 * choose the colours, the ring count and the disc's position. Each pixel is a vertical gradient,
 * blended with a ringed disc where it falls inside, and libpng encodes the buffer in memory.
 */
#include "server/DemoCover.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zserver {

namespace {

// Passing an earlier result as `h` continues that hash, which is how several strings are chained;
// the multiplication wraps modulo 2^32.
uint32_t Fnv1a(const std::string& text, uint32_t h = 2166136261u)
{
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

struct Rgb
{
    double r, g, b;
};

// A saturated colour of hue `h` (0..1) and lightness `v` (0..1).
Rgb Hue(double h, double v)
{
    // Each channel is the same trapezoid shifted round the hue circle, with a floor of a quarter
    // of `v`. For h = 0, x is 2 for red and 0 for the others, giving (v, 0.25v, 0.25v).
    auto channel = [&](double offset) {
        const double x = std::fabs(std::fmod(h * 6 + offset, 6.0) - 3.0) - 1.0;
        return v * (0.25 + 0.75 * std::clamp(x, 0.0, 1.0));
    };
    return {channel(0), channel(4), channel(2)};
}

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

} // namespace

std::string DrawDemoCover(const std::string& artist, const std::string& album)
{
    // The separator keeps ("ab", "c") and ("a", "bc") apart.
    const uint32_t h = Fnv1a(album, Fnv1a(std::string(1, '\x1f'), Fnv1a(artist)));
    const double hue = (h & 0xffff) / 65536.0;
    const Rgb top = Hue(hue, 0.95);
    // The bottom hue lies 0.35 to about 0.6 of the circle past the top one, and fmod wraps it back
    // below 1.
    const Rgb bottom = Hue(std::fmod(hue + 0.35 + ((h >> 16) & 0xff) / 1024.0, 1.0), 0.35);
    const Rgb disc = Hue(std::fmod(hue + 0.5, 1.0), 1.0);
    const int rings = 2 + static_cast<int>((h >> 24) % 4);

    constexpr int n = kDemoCoverSize;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(n) * n * 3);
    // At 240 pixels cx runs from 84 to 159.6 and the radius is 72, so the disc stays inside the
    // picture.
    const double cx = n * (0.35 + ((h >> 8) & 0x3f) / 200.0), cy = n * 0.55, radius = n * 0.3;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb c = Mix(top, bottom, static_cast<double>(y) / (n - 1));
            const double d = std::hypot(x - cx, y - cy) / radius;
            if (d < 1.0) {
                // Rings on the disc, softened at their edges.
                const double ring = 0.5 + 0.5 * std::cos(d * rings * 2 * M_PI);
                // The disc's weight falls from 0.85 at the centre to 0.35 at the rim.
                c = Mix(c, disc, 0.35 + 0.5 * ring * (1.0 - d * d));
            }
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * n + x) * 3];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
        }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = n;
    image.height = n;
    image.format = PNG_FORMAT_RGB;
    // The first call, without a buffer, only reports the size needed; the second writes the data.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) || size == 0)
        return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

} // namespace zserver
