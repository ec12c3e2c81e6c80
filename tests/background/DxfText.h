/*
 * Builds DXF text in memory as group code and value pairs and writes it to disk. Every helper goes
 * through Add, which appends to text_ and returns *this, so calls chain in the order the file
 * needs. The builder checks no structure: callers open and close each section and block themselves
 * and end with Eof. Coordinates pass through N, so each number is written with six decimals.
 */
#pragma once
// DXF files written by the tests: a drawing is built from group code and value pairs, section by
// section, so each test shows the entities it reads.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace backgroundtest {

class DxfText {
  public:
    // Appends pairs: code, value, code, value …
    DxfText& Add(std::initializer_list<std::pair<int, std::string>> pairs) {
        // Each pair becomes two lines, the code and then the value: {8, "0"} appends "8\n0\n".
        for (const auto& [code, value] : pairs) text_ += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    // Code 0 starts the SECTION and code 2 names it, so every entity added after this belongs to
    // that section until EndSection.
    DxfText& Section(const std::string& name) { return Add({{0, "SECTION"}, {2, name}}); }
    DxfText& EndSection() { return Add({{0, "ENDSEC"}}); }
    DxfText& Eof() { return Add({{0, "EOF"}}); }

    DxfText& Layer(const std::string& name, int colour, int flags = 0,
                   const std::string& linetype = "CONTINUOUS", int weight = -3) {
        return Add({{0, "LAYER"},
                    {2, name},
                    {70, std::to_string(flags)},
                    {62, std::to_string(colour)},
                    {6, linetype},
                    {370, std::to_string(weight)}});
    }
    DxfText& Linetype(const std::string& name, std::initializer_list<double> dashes) {
        double total = 0;
        // The pattern length sums the absolute dash lengths, so negative entries count by their
        // size: {5, -2} gives a total of 7.
        for (double d : dashes) total += d < 0 ? -d : d;
        Add({{0, "LTYPE"},
             {2, name},
             {70, "0"},
             {3, name},
             {72, "65"},
             {73, std::to_string(dashes.size())},
             {40, std::to_string(total)}});
        // Each dash follows the header as its own code 49 length, paired with a code 74 value of
        // "0".
        for (double d : dashes) Add({{49, std::to_string(d)}, {74, "0"}});
        return *this;
    }
    DxfText& Line(double x1, double y1, double x2, double y2, const std::string& layer = "0",
                  std::initializer_list<std::pair<int, std::string>> extra = {}) {
        // The extra pairs land between the layer and the coordinates, and both z values are
        // written as "0".
        Add({{0, "LINE"}, {8, layer}});
        Add(extra);
        return Add({{10, N(x1)}, {20, N(y1)}, {30, "0"}, {11, N(x2)}, {21, N(y2)}, {31, "0"}});
    }
    DxfText& Insert(const std::string& block, double x, double y, double scale = 1.0, double angle = 0.0,
                    std::initializer_list<std::pair<int, std::string>> extra = {}) {
        // The one scale argument fills both code 41 and code 42, so a test can only build inserts
        // scaled equally in x and y.
        Add({{0, "INSERT"},
             {8, "0"},
             {2, block},
             {10, N(x)},
             {20, N(y)},
             {30, "0"},
             {41, N(scale)},
             {42, N(scale)},
             {50, N(angle)}});
        return Add(extra);
    }
    DxfText& Block(const std::string& name, double baseX = 0, double baseY = 0) {
        return Add({{0, "BLOCK"},
                    {8, "0"},
                    {2, name},
                    {70, "0"},
                    {10, N(baseX)},
                    {20, N(baseY)},
                    {30, "0"},
                    {3, name}});
    }
    DxfText& EndBlock() { return Add({{0, "ENDBLK"}, {8, "0"}}); }

    const std::string& Text() const { return text_; }
    // Binary mode writes each "\n" exactly as built, with no newline translation by the platform.
    void Write(const std::filesystem::path& path) const { std::ofstream(path, std::ios::binary) << text_; }

    static std::string N(double v) {
        char buffer[64];
        // The fixed format gives six decimals: 100.5 becomes "100.500000" and -1 becomes
        // "-1.000000".
        std::snprintf(buffer, sizeof buffer, "%.6f", v);
        return buffer;
    }

  private:
    // Accumulates the whole drawing; Text and Write both read it.
    std::string text_;
};

}  // namespace backgroundtest
