#pragma once
// The configuration tables.

class ResetRegistry;

void registerConfigResets(ResetRegistry& registry);
