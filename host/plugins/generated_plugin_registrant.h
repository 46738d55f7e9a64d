#pragma once

class PluginRegistry;

// Registers the platform plug-ins in their fixed order: audio playback, local notifications,
// secure key-value storage, URL launching.
void RegisterGeneratedPlugins(PluginRegistry& registry);
