#pragma once

// Registers the start-up, consent and ad components and the feedback sandbox's panel for scene files.
void RegisterServiceTypes();
