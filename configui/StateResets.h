#pragma once
// What the configuration window's tools hand each other, and the run window's return to it.

class ResetRegistry;

void registerConfigUiResets(ResetRegistry& registry);
