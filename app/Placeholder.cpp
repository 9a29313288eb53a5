/*
 * Provides a component whose routine logs the active scene, sleeps for a set time and then either
 * moves on to the named scene or ends the application.
 */
#include "app/Placeholder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/Registry.h"

namespace {

class PlaceholderRunner : public engine::Component {
public:
    float seconds = 1;
    std::string nextScene;  // empty: quit

    void Start() override { StartRoutine(Run()); }

private:
    // A coroutine: it gives control back at the co_await and goes on from there once the wait is
    // over, so frames keep running meanwhile.
    engine::Routine Run() {
        engine::Log::Info("placeholder scene \"" + engine::Engine::Get().scenes().activeScene().name() + "\" running");
        co_await engine::WaitForSeconds(seconds);
        if (nextScene.empty()) {
            engine::Log::Info("placeholder done after " + std::to_string(engine::Time::time) + " s");
            engine::Application::Quit();
        } else {
            engine::Engine::Get().scenes().LoadScene(nextScene);
        }
    }
};

}  // namespace

void RegisterPlaceholderTypes() {
    engine::RegisterComponent<PlaceholderRunner>("PlaceholderRunner")
        .Field("seconds", &PlaceholderRunner::seconds)
        .Field("nextScene", &PlaceholderRunner::nextScene);
}
