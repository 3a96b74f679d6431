// Reading models and textures from files the game did not make: crafted ones are refused with their reason
// before they cost much memory, and a pipe never stalls the reader. No display needed: nothing goes to
// the GPU.
#include "platform/render/model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/crafted_assets.h"

namespace limo::render {
namespace {

using limo::testing::Crafted;

// What `read` said, run in a child of its own so that its peak memory can be had, and given 5 s to say it
// (a read stuck on a pipe is killed).
struct Outcome {
    bool answered = false;
    std::string said;
    long peak_mb = 0;
};

Outcome in_child(const std::function<std::string()>& read) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const auto run = limo::testing::run_in_child(
        [&] {
            std::string said;
            try {
                said = read();
            } catch (const std::exception& e) {
                said = std::string("refused: ") + e.what();
            }
            return ::write(fds[1], said.data(), said.size()) < 0 ? 1 : 0;
        },
        std::chrono::seconds(5));
    ::close(fds[1]);
    Outcome out{run.finished, {}, run.peak_kib / 1024};
    char buffer[512];
    for (ssize_t n; run.finished && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.said.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    return out;
}

class ModelFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("limo-crafted-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        crafted_ = limo::testing::write_crafted_assets(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::vector<Crafted> crafted_;
};

// The untouched triangle the crafted models are made from reads, so their refusals are theirs.
TEST_F(ModelFileTest, TheTriangleTheyAreMadeFromReads) {
    const auto file = dir_ / "models" / "triangle.glb";
    std::ofstream(file, std::ios::binary) << limo::testing::Triangle{}.file();
    const ModelFile model = read_model_file(file);
    ASSERT_EQ(model.primitives.size(), 1u);
    EXPECT_EQ(model.primitives[0].indices.size(), 3u);
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].primitives, std::vector<int>{0});
}

// The game's own models and textures lie inside the bounds the crafted ones break.
TEST(ModelFile, EveryShippedModelAndTextureReads) {
    const char* source = std::getenv("LIMO_SOURCE_DIR");
    ASSERT_TRUE(source && *source);
    const auto assets = std::filesystem::path(source) / "assets";
    int models = 0, textures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "models")) {
        if (entry.path().extension() != ".glb") continue;
        ++models;
        EXPECT_NO_THROW(read_model_file(entry.path())) << entry.path();
    }
    for (const auto& entry : std::filesystem::directory_iterator(assets / "textures")) {
        if (entry.path().extension() != ".png") continue;
        ++textures;
        EXPECT_NO_THROW(read_image_file(entry.path())) << entry.path();
    }
    EXPECT_GT(models, 10);
    EXPECT_GT(textures, 5);
}

TEST_F(ModelFileTest, CraftedFilesAreRefusedWithTheirReasonInLittleMemoryAndTime) {
    for (const Crafted& c : crafted_) {
        const auto file =
            c.kind == Crafted::Kind::Model ? dir_ / "models" / (c.name + ".glb") : dir_ / "textures" / c.name;
        const Outcome out = in_child([&] {
            if (c.kind == Crafted::Kind::Model) {
                const ModelFile m = read_model_file(file);
                return "read with " + std::to_string(m.nodes.size()) + " nodes";
            }
            const Image image = read_image_file(file);
            return "read at " + std::to_string(image.width) + " x " + std::to_string(image.height);
        });
        ASSERT_TRUE(out.answered) << c.what << ": no answer within 5 s";
        EXPECT_EQ(out.said.rfind("refused: ", 0), 0u) << c.what << ": " << out.said;
        EXPECT_NE(out.said.find(c.reason), std::string::npos) << c.what << ": " << out.said;
        if (limo::testing::kMemoryIsMeasured) {
            EXPECT_LT(out.peak_mb, 200) << c.what << ": " << out.said;
        }
    }
}

}  // namespace
}  // namespace limo::render
