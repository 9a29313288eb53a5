// settings.json: the reader, then each address handed to the opener the way the panel does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/services/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::muteStderr = true;
    engine::Engine eng;  // first: the address opener and the log capture are the engine's
    std::string text(reinterpret_cast<const char*>(data), size), error;
    GameSettings s;
    if (!GameSettings::Read(text, s, error)) return 0;
    engine::Application::urlOpener = [](const std::string&) { return true; };
    for (const std::string* url : {&s.termsOfUseUrl, &s.privacyPolicyUrl, &s.secondPrivacyPolicyUrl}) {
        engine::LogCapture log;
        engine::Application::OpenURL(*url);
        for (const auto& line : log.lines())
            if (line.text.find('\n') != std::string::npos || line.text.size() > engine::Log::maxLineBytes + 64)
                __builtin_trap();  // outside text stays on one bounded line
    }
    return 0;
}
