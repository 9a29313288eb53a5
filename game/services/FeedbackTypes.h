#pragma once

// Registers the feedback and service components for scene files: camera shake and its inducer,
// slow motion, billboards, popups and their controller, the ad manager, and the sandbox controls.
void RegisterFeedbackTypes();
