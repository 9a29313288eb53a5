#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The one start-up owner of the app run: spawns the save manager and counts app starts. Copies met
// in later scene loads remove themselves.
class DravikGameInfo : public engine::Component {
public:
    static DravikGameInfo* Instance() { return s_instance().get(); }

    void Start() override;

    void InitSocialSdk();
    void InitCallback();
    void OnHideKelvane(bool isGameShown);
    void InitAnalytics();

private:
    struct Registered : engine::EngineState {
        engine::Ref<DravikGameInfo> instance;
    };
    // The first start-up owner of this engine's run.
    static engine::Ref<DravikGameInfo>& s_instance() { return engine::State<Registered>().instance; }
};
