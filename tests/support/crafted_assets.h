// Models and textures crafted to hurt a loader that trusts them, written by the tests that need them: each
// small on disk and each naming a cost (copies, bytes, a wait) far past what the game may spend on it.
#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace limo::testing {

// A glTF binary: `json` and, when not empty, `bin` as its buffer.
inline std::string glb(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string out =
        "glTF" + u32(2) +
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    out += u32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    if (!bin.empty()) out += u32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    return out;
}

// The parts of a one-triangle model, to be changed one at a time.
struct Triangle {
    std::string scene_nodes = "[0]";
    std::string nodes = R"([{"mesh":0}])";
    std::string primitives = R"([{"attributes":{"POSITION":0}}])";
    std::string accessors =
        R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-1,0,0],"max":[1,1,0]}])";
    std::string buffer_views = R"([{"buffer":0,"byteLength":36}])";
    std::string buffers = R"([{"byteLength":36}])";
    bool embedded = true;  // the buffer in the file's own chunk

    std::string file() const {
        const float corners[9] = {-1, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + scene_nodes +
                                 R"(}],"nodes":)" + nodes + R"(,"meshes":[{"primitives":)" + primitives +
                                 R"(}],"accessors":)" + accessors + R"(,"bufferViews":)" + buffer_views +
                                 R"(,"buffers":)" + buffers + "}";
        return glb(json, embedded ? std::string(reinterpret_cast<const char*>(corners), sizeof corners) : "");
    }
};

// A grey PNG of one bit a pixel, every pixel black: a picture of any size in a small file.
inline std::string black_png(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
    };
    // Each row: its filter byte, then a bit a pixel.
    std::vector<unsigned char> row(1 + (width + 7) / 8, 0);
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib");
    std::string idat;
    unsigned char out[1 << 16];
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const std::string header = be32(width) + be32(height) + std::string{1, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) +
           chunk("IEND", "");
}

// One crafted file: a model (`models/<name>.glb`) or a texture (`textures/<name>`), what it would cost a
// loader that trusts it, and words the refusal's reason holds.
struct Crafted {
    enum class Kind { Model, Texture } kind;
    std::string name;
    std::string what;
    std::string reason;
};

// Writes the crafted files under `dir` (its `models/` and `textures/`) and lists them.
inline std::vector<Crafted> write_crafted_assets(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "models");
    std::filesystem::create_directories(dir / "textures");
    auto write = [](const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };
    auto pipe = [](const std::filesystem::path& file) {
        if (::mkfifo(file.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the pipe " + file.string());
    };
    std::vector<Crafted> out;
    auto model = [&](const std::string& name, const Triangle& t, const std::string& what,
                     const std::string& reason) {
        write(dir / "models" / (name + ".glb"), t.file());
        out.push_back({Crafted::Kind::Model, name, what, reason});
    };

    {  // Twenty nodes, each listing the next twice: 2^20 paths to the last, each a copy to draw.
        Triangle t;
        t.nodes = "[";
        for (int i = 0; i < 20; ++i)
            t.nodes += R"({"children":[)" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
        t.nodes += R"({"mesh":0}])";
        model("doubled_nodes", t, "nodes that list the next node twice", "lists a node twice");
    }
    {  // 100,000,000 positions in a buffer of three.
        Triangle t;
        t.accessors = R"([{"bufferView":0,"componentType":5126,"count":100000000,"type":"VEC3"}])";
        model("huge_count", t, "an accessor counting 100,000,000 positions", "runs past its buffer");
    }
    {  // As many indices.
        Triangle t;
        t.primitives = R"([{"attributes":{"POSITION":0},"indices":1}])";
        t.accessors = R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
                      R"({"bufferView":0,"componentType":5125,"count":100000000,"type":"SCALAR"}])";
        model("huge_indices", t, "100,000,000 indices", "runs past its buffer");
    }
    {  // A view far past its buffer.
        Triangle t;
        t.buffer_views = R"([{"buffer":0,"byteOffset":4000000000,"byteLength":36}])";
        model("far_view", t, "a buffer view four gigabytes in", "past");
    }
    {  // 20,000 nodes that each draw the triangle, all distinct.
        Triangle t;
        t.scene_nodes = "[";
        t.nodes = "[";
        for (int i = 0; i < 20000; ++i) {
            t.scene_nodes += (i ? "," : "") + std::to_string(i);
            t.nodes += std::string(i ? "," : "") + R"({"mesh":0})";
        }
        t.scene_nodes += "]";
        t.nodes += "]";
        model("many_nodes", t, "20,000 nodes to draw", "more than");
    }
    {  // The buffer kept outside the file, in a pipe no one writes.
        Triangle t;
        t.embedded = false;
        t.buffers = R"([{"byteLength":36,"uri":"outside.bin"}])";
        model("piped_buffer", t, "a buffer read from a pipe", "not a regular file");
        pipe(dir / "models" / "outside.bin");
    }
    pipe(dir / "models" / "pipe.glb");
    out.push_back({Crafted::Kind::Model, "pipe", "a pipe as a model", "not a regular file"});

    write(dir / "textures" / "huge.png", black_png(16384, 16384));
    out.push_back({Crafted::Kind::Texture, "huge.png", "a PNG declaring 16384 x 16384", "more than 4096"});
    pipe(dir / "textures" / "pipe.png");
    out.push_back({Crafted::Kind::Texture, "pipe.png", "a pipe as a texture", "not a regular file"});
    return out;
}

}  // namespace limo::testing
