// Screenshots of the game window, read in the game's own drawing space.
#include "tests/e2e/harness.h"

#include <cstdio>

namespace e2e {

Shot::Shot(int width, int height, std::vector<Rgb> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

// Pixels are stored top row first while y counts up from the bottom row, so with height 400, y = 0
// reads stored row 399; any point outside the picture reads as black.
Rgb Shot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return pixels_[static_cast<std::size_t>((height_ - 1 - y) * width_ + x)];
}

bool Shot::anyWhite(const Box& box) const {
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            if (at(x, y) == kWhite) return true;
        }
    }
    return false;
}

std::string Shot::whiteMask(const Box& box) const {
    std::string mask;
    // Starts at the box's top row so the mask reads the way the picture looks; '#' marks white,
    // '.' anything else.
    for (int y = box.y1 - 1; y >= box.y0; --y) {
        for (int x = box.x0; x < box.x1; ++x) mask += at(x, y) == kWhite ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

bool Shot::operator==(const Shot& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

// Each output pixel takes the source pixel at its row and column divided by `scale`; at scale 2,
// output row 3, column 5 reads source row 1, column 2.
Shot Shot::enlarged(int scale) const {
    std::vector<Rgb> pixels;
    pixels.reserve(pixels_.size() * static_cast<std::size_t>(scale * scale));
    for (int row = 0; row < height_ * scale; ++row) {
        for (int column = 0; column < width_ * scale; ++column) {
            pixels.push_back(pixels_[static_cast<std::size_t>(row / scale * width_ + column / scale)]);
        }
    }
    return Shot(width_ * scale, height_ * scale, std::move(pixels));
}

// Keeps the top-left pixel of each block, then checks by enlarging again. An empty Shot means the
// size is not a multiple of `scale` or some block holds more than one colour.
Shot Shot::reduced(int scale) const {
    if (width_ % scale != 0 || height_ % scale != 0) return Shot();
    const int width = width_ / scale;
    const int height = height_ / scale;
    std::vector<Rgb> pixels;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            pixels.push_back(pixels_[static_cast<std::size_t>(row * scale * width_ + column * scale)]);
        }
    }
    Shot small(width, height, std::move(pixels));
    return small.enlarged(scale) == *this ? small : Shot();
}

Shot readPng(const std::string& path) {
    std::FILE* pipe = popen(("convert '" + path + "' -depth 8 rgb:-").c_str(), "r");
    if (pipe == nullptr) return {};
    // Anything but exactly 200 × 400 three-byte pixels gives an empty Shot.
    std::vector<Rgb> pixels(200 * 400);
    const std::size_t read = std::fread(pixels.data(), 3, pixels.size(), pipe);
    pclose(pipe);
    return read == pixels.size() ? Shot(200, 400, std::move(pixels)) : Shot();
}

}  // namespace e2e
