/*
 * Binds the camera components to the names scene files use for them, their fields and the methods
 * events can call. The strings are independent of the C++ identifiers: renaming a member needs
 * only its pointer changed here, while changing a string breaks files that use it.
 */
#include "game/camera/CameraTypes.h"

#include "engine/io/Registry.h"
#include "game/camera/CameraOffsetManager.h"
#include "game/camera/PerformSlowdown.h"
#include "game/camera/RotateTowardsCamera.h"
#include "game/camera/StressInducer.h"
#include "game/camera/StressReceiver.h"

using engine::RegisterComponent;

void RegisterCameraTypes() {
    // The target offset and the glide's handle are left out because they are runtime state, set by
    // Start and AddOffset.
    RegisterComponent<CameraOffsetManager>("CameraOffsetManager")
        .Field("difference", &CameraOffsetManager::difference)
        .Field("maxOffset", &CameraOffsetManager::maxOffset)
        .Field("time", &CameraOffsetManager::time)
        .Method("AddOffset", &CameraOffsetManager::AddOffset);
    // No method is exposed; in this folder stress arrives through StressInducer, which calls the
    // receiver directly.
    RegisterComponent<StressReceiver>("StressReceiver")
        .Field("TraumaExponent", &StressReceiver::TraumaExponent)
        .Field("MaximumAngularShake", &StressReceiver::MaximumAngularShake)
        .Field("MaximumTranslationShake", &StressReceiver::MaximumTranslationShake);
    RegisterComponent<StressInducer>("StressInducer")
        .Field("maximumStress", &StressInducer::maximumStress)
        .Field("range", &StressInducer::range)
        .Method("Induce", &StressInducer::Induce);
    RegisterComponent<PerformSlowdown>("PerformSlowdown")
        .Field("vignetteImage", &PerformSlowdown::vignetteImage)
        .Field("slowdownLen", &PerformSlowdown::slowdownLen)
        .Method("ActivateSlowdown", &PerformSlowdown::ActivateSlowdown)
        .Method("CancelSlowdown", &PerformSlowdown::CancelSlowdown);
    // Start overwrites this field with the main camera, so a value from a file does not last
    // beyond it.
    RegisterComponent<RotateTowardsCamera>("RotateTowardsCamera").Field("camera", &RotateTowardsCamera::camera);
}
