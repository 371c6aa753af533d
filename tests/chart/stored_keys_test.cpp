// The stored settings: every key the game uses answers with its type and its
// value when absent, keeps what is written under it across a save and a
// reopening, and reads as absent again after everything is deleted.

#include "platform/storage/store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ac {
namespace {

enum class KeyType { Int, Float, String };

struct StoredKey {
    std::string key;
    KeyType type;
};

std::vector<StoredKey> GameKeys() {
    std::vector<StoredKey> keys = {
        {"play", KeyType::Int},       {"nextscene", KeyType::String}, {"unlockSong", KeyType::Int},
        {"updateok", KeyType::Int},   {"scrll", KeyType::Int},        {"ScrollDirection", KeyType::Int},
        {"Fullscreen", KeyType::Int}, {"ResolutionX", KeyType::Int},  {"ResolutionY", KeyType::Int},
        {"Volume", KeyType::Float},
    };
    for (int i = 0; i <= 19; ++i) keys.push_back({"score" + std::to_string(i), KeyType::Float});
    // The bests per difficulty beside them.
    for (int i = 0; i <= 19; ++i) {
        for (const char* difficulty : {"_normal", "_hard"}) {
            keys.push_back({"bestScore" + std::to_string(i) + difficulty, KeyType::Float});
            keys.push_back({"bestAccuracy" + std::to_string(i) + difficulty, KeyType::Float});
            keys.push_back({"bestGrade" + std::to_string(i) + difficulty, KeyType::String});
        }
    }
    // How players play: free play's players, the note speed, the volume
    // groups, the feedback switches, the resume count and each player's own
    // controls.
    for (const char* key : {"players", "MissSound", "HitSounds", "ResumeCountdown"})
        keys.push_back({key, KeyType::Int});
    for (const char* key : {"NoteSpeed", "MusicVolume", "VocalsVolume", "EffectsVolume"}) {
        keys.push_back({key, KeyType::Float});
    }
    for (const char* key : {"Keys1", "Keys2", "Pad1", "Pad2", "Joy1", "Joy2"}) keys.push_back({key, KeyType::String});
    // Unlock keys are built at run time from the item number.
    for (int item = 2; item <= 20; ++item) keys.push_back({"unlocked_item" + std::to_string(item), KeyType::Int});
    return keys;
}

// A value per key that differs from every default and from its neighbours.
void Write(Store& store, const StoredKey& k, int n) {
    switch (k.type) {
        case KeyType::Int: store.SetInt(k.key, 1000 + n); break;
        case KeyType::Float: store.SetFloat(k.key, 0.5f + static_cast<float>(n)); break;
        case KeyType::String: store.SetString(k.key, "SongScene" + std::to_string(n)); break;
    }
}

void ExpectWritten(const Store& store, const StoredKey& k, int n) {
    EXPECT_TRUE(store.HasKey(k.key)) << k.key;
    switch (k.type) {
        case KeyType::Int: EXPECT_EQ(store.GetInt(k.key), 1000 + n) << k.key; break;
        case KeyType::Float: EXPECT_EQ(store.GetFloat(k.key), 0.5f + static_cast<float>(n)) << k.key; break;
        case KeyType::String: EXPECT_EQ(store.GetString(k.key), "SongScene" + std::to_string(n)) << k.key; break;
    }
}

void ExpectAbsent(const Store& store, const StoredKey& k) {
    EXPECT_FALSE(store.HasKey(k.key)) << k.key;
    EXPECT_EQ(store.GetInt(k.key), 0) << k.key;
    EXPECT_EQ(store.GetFloat(k.key), 0.0f) << k.key;
    EXPECT_EQ(store.GetString(k.key), "") << k.key;
}

TEST(StoredKeys, EveryKeyHasItsTypeAndDefault) {
    test::TempFolder data("stored-keys");
    const std::vector<StoredKey> keys = GameKeys();
    {
        Store store = Store::Open(data.path());
        for (const StoredKey& k : keys) ExpectAbsent(store, k);
        for (std::size_t i = 0; i < keys.size(); ++i) Write(store, keys[i], static_cast<int>(i));
        // Visible at once, before any save.
        for (std::size_t i = 0; i < keys.size(); ++i) ExpectWritten(store, keys[i], static_cast<int>(i));
        ASSERT_TRUE(store.Save());
    }
    Store reopened = Store::Open(data.path());
    for (std::size_t i = 0; i < keys.size(); ++i) ExpectWritten(reopened, keys[i], static_cast<int>(i));

    reopened.DeleteAll();
    for (const StoredKey& k : keys) ExpectAbsent(reopened, k);
}

}  // namespace
}  // namespace ac
