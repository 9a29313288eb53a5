/*
 * Samples keyframed poses and builds the stick figure's built-in clips in code. Build describes
 * each clip as a list of timed edits, Make turns those into full pose keys, and All keeps the
 * finished set for the whole process. Lookups by name, through Assets or directly, hand out those
 * same shared clips, and Sample reads them without changing them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/io/Assets.h"

namespace engine {

// Finds the two keys around t and blends between them. No keys gives a default pose; a single key
// or a length of 0 or less gives the first key, which also keeps the division by length below from
// dividing by zero.
StickPose AnimationClip::Sample(float t) const {
    if (keys.empty()) return {};
    if (keys.size() == 1 || length <= 0) return keys.front().pose;
    // Floor makes the wrap work for negative times too: with length 2, t = 2.5 becomes 0.5 and t =
    // -0.5 becomes 1.5.
    t = loop ? t - std::floor(t / length) * length : std::clamp(t, 0.0f, length);
    if (t <= keys.front().time) return keys.front().pose;
    // Stops at the first key at or after t, which is why the keys must be sorted. In Running, t =
    // 0.2 falls between the keys at 0.15 and 0.3 and gives a weight of 0.05 / 0.15, one third. Two
    // keys at the same time make a jump: the first applies at that time, the second just after it.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const PoseKey& a = keys[i - 1];
            const PoseKey& b = keys[i];
            float span = b.time - a.time;
            return StickPose::Lerp(a.pose, b.pose, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    // Between the last key and the loop's end: blend back to the first key.
    const PoseKey& last = keys.back();
    if (!loop || length <= last.time) return last.pose;
    // This lets a looping clip leave out a closing key. Running has its last key at 0.45 and
    // length 0.6, so t = 0.525 is halfway from that key back to the first.
    return StickPose::Lerp(last.pose, keys.front().pose, (t - last.time) / (length - last.time));
}

namespace StickClips {
namespace {

using Edit = std::function<void(StickPose&)>;

// Each key starts from a fresh default pose, not from the key before it, so a bone that an edit
// leaves alone returns to its default there. Times must be passed in ascending order, because
// nothing here sorts them.
std::shared_ptr<AnimationClip> Make(const char* name, float length, bool loop, std::vector<std::pair<float, Edit>> keys) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    for (auto& [t, edit] : keys) {
        PoseKey k;
        k.time = t;
        // Arms hang slightly away from the body unless a key says otherwise.
        k.pose[Bone::UpperArmL] = {0, 0, -8};
        k.pose[Bone::UpperArmR] = {0, 0, 8};
        // Runs after the arm defaults so that it can override them. Assigning only .x keeps the
        // default z of 8 degrees, while assigning a whole {x, y, z} replaces it.
        edit(k.pose);
        clip->keys.push_back(k);
    }
    return clip;
}

// Angle conventions: +x on the spine leans forward; on a limb +x swings it backward; +z on the
// right arm raises it sideways (the left arm takes -z).
std::vector<std::shared_ptr<AnimationClip>> Build() {
    std::vector<std::shared_ptr<AnimationClip>> out;
    // Two keys are enough: the second half of the 2 seconds blends back to the first key.
    out.push_back(Make("Idle", 2, true,
                       {{0, [](StickPose&) {}},
                        {1, [](StickPose& p) {
                             p[Bone::Spine].x = 3;
                             p.hipsOffset.y = -0.01f;
                             p[Bone::UpperArmL].z = -11;
                             p[Bone::UpperArmR].z = 11;
                         }}}));
    out.push_back(Make("Idle_Breathe", 3, true,
                       {{0, [](StickPose& p) { p[Bone::Spine].x = -3; }},
                        {1.5f, [](StickPose& p) {
                             p[Bone::Spine].x = 4;
                             p[Bone::Head].x = 6;
                             p[Bone::UpperArmL] = {-10, 0, -14};
                             p[Bone::UpperArmR] = {-10, 0, 14};
                             p[Bone::LowerArmL].x = -20;
                             p[Bone::LowerArmR].x = -20;
                         }}}));
    // The key at 2 seconds is more than a midpoint: it holds the spine at 0 until the head turns
    // to the other side. Without it the spine would already be at -4 by then.
    out.push_back(Make("Idle_LookAround", 4, true,
                       {{0, [](StickPose&) {}},
                        {1, [](StickPose& p) { p[Bone::Head].y = 45; }},
                        {2, [](StickPose& p) { p[Bone::Head].y = 0; }},
                        {3, [](StickPose& p) {
                             p[Bone::Head].y = -45;
                             p[Bone::Spine].y = -8;
                         }}}));
    // One running stride, with s as 1 or -1 to choose the leading leg. For s = 1 the left thigh is
    // at -40 (forward) with its knee bent 20, the right thigh at 40 with its knee bent 70, and the
    // arms swing opposite to the legs.
    auto stride = [](float s) {
        return [s](StickPose& p) {
            p[Bone::Spine].x = 12;
            p[Bone::UpperLegL].x = -40 * s;
            p[Bone::UpperLegR].x = 40 * s;
            p[Bone::LowerLegL].x = s > 0 ? 20 : 70;
            p[Bone::LowerLegR].x = s > 0 ? 70 : 20;
            p[Bone::UpperArmL] = {45 * s, 0, -10};
            p[Bone::UpperArmR] = {-45 * s, 0, 10};
            p[Bone::LowerArmL].x = -70;
            p[Bone::LowerArmR].x = -70;
        };
    };
    // Both feet under the body, between two strides.
    auto passing = [](StickPose& p) {
        // The thighs stay at their default here. Blending straight from stride to stride would
        // also bring them to 0, but without the 0.06 drop of the hips.
        p[Bone::Spine].x = 12;
        p.hipsOffset.y = -0.06f;
        p[Bone::LowerLegL].x = 40;
        p[Bone::LowerLegR].x = 40;
        p[Bone::LowerArmL].x = -70;
        p[Bone::LowerArmR].x = -70;
    };
    out.push_back(Make("Running", 0.6f, true,
                       {{0, stride(1)},
                        {0.15f, passing},
                        {0.3f, stride(-1)},
                        {0.45f, passing}}));
    // The arm winds up at 150, strikes to -80 within 0.2 seconds and then recovers. As the clip
    // loops, the last 0.15 seconds lift the arm back to the wind-up for the next blow.
    out.push_back(Make("Attack", 0.5f, true,
                       {{0, [](StickPose& p) {
                             p[Bone::Spine].x = -8;
                             p[Bone::UpperArmR] = {150, 0, 20};
                             p[Bone::LowerArmR].x = -40;
                         }},
                        {0.2f, [](StickPose& p) {
                             p[Bone::Spine].x = 20;
                             p[Bone::UpperArmR] = {-80, 0, 10};
                             p[Bone::LowerArmR].x = 0;
                             p[Bone::UpperLegL].x = -25;
                             p[Bone::LowerLegL].x = 25;
                         }},
                        {0.35f, [](StickPose& p) {
                             p[Bone::Spine].x = 10;
                             p[Bone::UpperArmR] = {-40, 0, 10};
                         }}}));
    // Does not loop, so the figure stays down: times past the end clamp to 1.0, which lies after
    // the last key at 0.8 and returns that key's pose.
    out.push_back(Make("Death", 1.0f, false,
                       {{0, [](StickPose&) {}},
                        {0.35f, [](StickPose& p) {
                             p[Bone::Hips].x = -30;
                             p.hipsOffset = {0, -0.35f, -0.1f};
                             p[Bone::LowerLegL].x = 60;
                             p[Bone::LowerLegR].x = 60;
                             p[Bone::UpperArmL].z = -60;
                             p[Bone::UpperArmR].z = 60;
                         }},
                        {0.8f, [](StickPose& p) {
                             p[Bone::Hips].x = -88;
                             p.hipsOffset = {0, -0.85f, -0.3f};
                             p[Bone::UpperLegL].x = -88;
                             p[Bone::UpperLegR].x = -80;
                             p[Bone::Head].x = 10;
                             p[Bone::UpperArmL].z = -80;
                             p[Bone::UpperArmR].z = 80;
                         }}}));
    // The second key mirrors the first: signs flip and the arms trade angles, so -150 left and 40
    // right become -40 left and 150 right.
    out.push_back(Make("Dance", 1.0f, true,
                       {{0, [](StickPose& p) {
                             p[Bone::Hips].z = 10;
                             p.hipsOffset.x = 0.05f;
                             p[Bone::UpperArmL].z = -150;
                             p[Bone::UpperArmR].z = 40;
                         }},
                        {0.5f, [](StickPose& p) {
                             p[Bone::Hips].z = -10;
                             p.hipsOffset.x = -0.05f;
                             p[Bone::UpperArmL].z = -40;
                             p[Bone::UpperArmR].z = 150;
                         }}}));
    // The raised upper arm is repeated in both keys because keys do not inherit; left out of one,
    // the arm would sink to 8 there.
    out.push_back(Make("Dance_Wave", 1.2f, true,
                       {{0, [](StickPose& p) {
                             p[Bone::UpperArmR].z = 160;
                             p[Bone::LowerArmR].z = 30;
                             p[Bone::Spine].z = -5;
                         }},
                        {0.6f, [](StickPose& p) {
                             p[Bone::UpperArmR].z = 160;
                             p[Bone::LowerArmR].z = -30;
                             p[Bone::Spine].z = 5;
                         }}}));
    // Crouch at 0, top of the jump at 0.4 with legs straight by default. The hips pass 0.075 both
    // on the way up at 0.2 and on the way down at 0.6.
    out.push_back(Make("Dance_Jump", 0.8f, true,
                       {{0, [](StickPose& p) {
                             p.hipsOffset.y = -0.15f;
                             p[Bone::UpperLegL].x = -50;
                             p[Bone::UpperLegR].x = -50;
                             p[Bone::LowerLegL].x = 80;
                             p[Bone::LowerLegR].x = 80;
                         }},
                        {0.4f, [](StickPose& p) {
                             p.hipsOffset.y = 0.3f;
                             p[Bone::UpperArmL].z = -165;
                             p[Bone::UpperArmR].z = 165;
                         }}}));
    return out;
}

}  // namespace

// Built on first use; C++ makes other threads wait while a local static is initialised.
static const std::vector<std::shared_ptr<AnimationClip>>& All() {
    static const std::vector<std::shared_ptr<AnimationClip>> all = Build();
    return all;
}

void RegisterAll() {
    Assets::SetLoader<AnimationClip>([](const std::string& name) {
        for (auto& clip : All())
            if (clip->name == name) return clip;
        // A typed null rather than nullptr, since both returns of the lambda must deduce the same
        // type.
        return std::shared_ptr<AnimationClip>();
    });
}

// Searches the built-in set directly, so it works even before RegisterAll has run.
std::shared_ptr<const AnimationClip> Get(const std::string& name) {
    for (auto& clip : All())
        if (clip->name == name) return clip;
    return nullptr;
}

// The list is never empty: a state without variants gives back its own name, which is not checked
// against the clips.
std::vector<std::string> Variants(const std::string& state) {
    if (state == "Idle") return {"Idle", "Idle_Breathe", "Idle_LookAround"};
    if (state == "Dance") return {"Dance", "Dance_Wave", "Dance_Jump"};
    return {state};
}

}  // namespace StickClips
}  // namespace engine
