/*
 * Checks the text form of a recording: what is written reads back unchanged, and a text that is
 * damaged, altered or meant for another build is refused with a message of one line. One sample
 * recording feeds all the tests. The refusal cases start from its written text and change one
 * thing each, signing the result again where a check other than the checksum is to be reached. The
 * last test takes the same sample through real files.
 */
#include "platform/replay/recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/replay/signed_text.h"

namespace limo::replay {
namespace {

constexpr const char* kBuild = "1.0.0 abc1234";

Recording sample() {
    Recording r;
    r.build = kBuild;
    r.seed = 7;
    r.config_origin = "remote";
    r.config_values = {{"AdsOn", true}, {"MainBannerId", "ca-app-pub-1"}};
    r.prefs = {{"Score", 1}, {"Volume", 0.25f}, {"Name", "a \"quoted\"\nline"}};
    // Frames never go down along the list, but two inputs may share one, as the key and the axis
    // do at 12. The axis value is a float's -1/3 widened to double, and the frame length has 17
    // significant digits, so a writer that rounds would be caught.
    r.inputs = {
        {Input::Kind::Command, 0, "load GamePlay", 0, 0},
        {Input::Kind::Key, 12, "w", 1, 0},
        {Input::Kind::Axis, 12, "left-x", -0.3333333432674408, 0},
        {Input::Kind::Pad, 13, {}, 1, 0},
        {Input::Kind::Click, 40, {}, 1220.5, 245.25},
        {Input::Kind::FrameTime, 41, {}, 0.016712345678901234, 0},
        {Input::Kind::Key, 90, "w", 0, 0},
    };
    r.end_frame = 120;
    r.state = "0123456789abcdef";
    return r;
}

TEST(Recording, ReadsBackExactlyWhatWasWritten) {
    const Recording r = sample();
    std::string error;
    auto back = from_text(to_text(r), kBuild, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 7u);
    EXPECT_EQ(back->config_origin, "remote");
    EXPECT_EQ(back->config_values, r.config_values);
    ASSERT_EQ(back->prefs.size(), 3u);
    for (std::size_t i = 0; i < r.prefs.size(); ++i) {
        EXPECT_EQ(back->prefs[i].key, r.prefs[i].key);
        EXPECT_EQ(back->prefs[i].value, r.prefs[i].value) << r.prefs[i].key;
    }
    ASSERT_EQ(back->inputs.size(), r.inputs.size());
    for (std::size_t i = 0; i < r.inputs.size(); ++i) {
        const Input &a = r.inputs[i], &b = back->inputs[i];
        EXPECT_EQ(b.kind, a.kind) << i;
        EXPECT_EQ(b.frame, a.frame) << i;
        EXPECT_EQ(b.name, a.name) << i;
        // Bit for bit: a frame time or a stick position a little off would not replay the same run.
        EXPECT_EQ(b.a, a.a) << i;
        EXPECT_EQ(b.b, a.b) << i;
    }
    EXPECT_EQ(back->end_frame, 120u);
    EXPECT_EQ(back->state, r.state);
}

using testing::signed_text;

TEST(Recording, AFileThatIsNotAWholeReplayOfThisBuildIsRefusedWithOneLine) {
    const std::string good = to_text(sample());
    const nlohmann::json doc = nlohmann::json::parse(good);
    // Works on its own copy of the document, so no case sees another's change. The checksum stays
    // that of the unchanged text until signed_text() makes it anew.
    auto changed = [&doc](auto change) {
        nlohmann::json d = doc;
        change(d);
        return d;
    };
    std::string tampered = good;
    // Swaps "load" for "lord", four letters for four, so the text is still valid JSON of the same
    // length and only the checksum can tell.
    tampered.replace(tampered.find("load GamePlay"), 4, "lord");
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // Cases passed through signed_text() have a matching checksum, so their refusal must come from
    // the check they name. The others are left unsigned because the parse or the checksum itself
    // is what should fail. For example, moving input 1 from frame 12 to 500 puts it after input 2,
    // still at 12.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "not a replay file"},
        {"empty", "", "not a replay file"},
        {"garbage",
         "\x7f"
         "ELF\x02\x01\x01 not at all a replay",
         "not a replay file"},
        {"a JSON array", "[1, 2, 3]", "not a replay file"},
        {"another format", signed_text(changed([](auto& d) { d["replay"] = 99; })), "format 99"},
        {"no checksum", changed([](auto& d) { d.erase("checksum"); }).dump(), "no checksum"},
        {"changed after it was written", tampered, "checksum"},
        {"a wrong checksum", changed([](auto& d) { d["checksum"] = "0000000000000000"; }).dump(), "checksum"},
        {"another build", signed_text(changed([](auto& d) { d["build"] = "0.9.0 fedcba9"; })),
         "another build (0.9.0 fedcba9)"},
        {"an unknown key", signed_text(changed([](auto& d) { d["inputs"][1][2] = "f13"; })),
         "unknown key or axis 'f13'"},
        {"inputs out of order", signed_text(changed([](auto& d) { d["inputs"][1][1] = 500; })),
         "out of frame order"},
        {"an input missing its value", signed_text(changed([](auto& d) { d["inputs"][4].erase(3); })),
         "not a replay this build can play"},
        {"a setting of no known type", signed_text(changed([](auto& d) { d["prefs"][0][1] = "blob"; })),
         "unknown type"},
        {"an unknown origin", signed_text(changed([](auto& d) { d["config"]["origin"] = "moon"; })),
         "unknown configuration origin"},
        {"a negative frame", signed_text(changed([](auto& d) { d["end_frame"] = -1; })),
         "a last frame that is not"},
        {"a frame past any run", signed_text(changed([](auto& d) { d["end_frame"] = 1e12; })),
         "a last frame that is not"},
        {"a fractional frame", signed_text(changed([](auto& d) { d["inputs"][1][1] = 12.5; })),
         "a frame that is not"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left from the one before cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(from_text(c.text, kBuild, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Recording, SavedFilesLoadAndAMissingOneIsNamed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("limo-recording-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(save(sample(), dir / "run.json", error)) << error;
    // A finished save must leave no partial file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(dir / "run.json.part"));
    auto back = load(dir / "run.json", kBuild, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->inputs.size(), sample().inputs.size());
    EXPECT_FALSE(load(dir / "absent.json", kBuild, error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
    // The parent folder does not exist: save() has to report that as a failure.
    EXPECT_FALSE(save(sample(), dir / "no-such-folder" / "run.json", error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace limo::replay
