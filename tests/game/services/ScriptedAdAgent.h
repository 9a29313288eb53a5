#pragma once
// A scripted ad network for tests: records every call the game makes and lets the test raise any
// event, in any order, as often as it likes.
#include <optional>
#include <string>
#include <vector>

#include "game/services/AdMediation.h"

struct ScriptedAdAgent : AdMediationAgent {
    std::vector<std::string> calls;  // "Init", "LoadBanner", "ShowRewardedVideo DefaultRewardedVideo", ...
    std::string key;                 // the key Init was given
    bool interstitialReady = true;
    bool rewardedAvailable = true;
    std::optional<AdPlacement> placement = AdPlacement{"Gems", 5};

    void Init(const std::string& appKey) override {
        key = appKey;
        calls.push_back("Init");
    }
    void OnApplicationPause(bool isPaused) override { calls.push_back(isPaused ? "Pause true" : "Pause false"); }
    void LoadBanner(AdBannerSize, AdBannerPosition position) override {
        calls.push_back(position == AdBannerPosition::Bottom ? "LoadBanner bottom" : "LoadBanner top");
    }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowInterstitial(const std::string& placementName) override { calls.push_back("ShowInterstitial " + placementName); }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    std::optional<AdPlacement> GetPlacementInfo(const std::string& placementName) override {
        calls.push_back("GetPlacementInfo " + placementName);
        return placement;
    }
    void ShowRewardedVideo(const std::string& placementName) override { calls.push_back("ShowRewardedVideo " + placementName); }

    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
};
