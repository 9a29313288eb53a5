#pragma once
// Text resources under the assets folder's Resources/, loaded by path without extension
// ("Data/Units" is Resources/Data/Units.txt, .bytes, .csv or .json, first found in that order).
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct TextAsset {
    std::string name;  // the resource path it was loaded by
    std::string text;
};

// A load started by Resources::LoadAsync. It completes in the frame after it was started (at once
// when no engine runs), as a loader working beside the frame would.
class ResourceRequest {
public:
    bool isDone() const;
    float progress() const { return isDone() ? 1.f : 0.f; }
    // The loaded resource once done; null when there is none or it could not be read.
    std::shared_ptr<TextAsset> asset() const { return isDone() ? asset_ : nullptr; }
    // Why an existing resource could not be read (empty when it was read or does not exist).
    const std::string& error() const { return error_; }

private:
    friend class Resources;
    std::shared_ptr<TextAsset> asset_;
    std::string error_;
    int64_t startFrame_ = 0;
    bool engineRunning_ = false;
};

class Resources {
public:
    // The file a resource path names, or empty when there is none.
    static std::string PathOf(const std::string& path);
    // Loads a text resource now; null when there is none (error says why when it exists but fails).
    static std::shared_ptr<TextAsset> Load(const std::string& path, std::string* error = nullptr);
    static ResourceRequest LoadAsync(const std::string& path);
};

}  // namespace engine
