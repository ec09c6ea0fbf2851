#pragma once
// Registers the object templates of levels and maps with engine::Templates: the level root, the
// stack marker, ground and fatal surfaces, track objects, pickups, indicator lines, triggers, the
// pool basin, decorations of every theme and the level's effects (the medal models are the
// cheerleader's); and hooks the level book's map queries (pool, theme) up to the map files. App
// start-up calls it once, before the first level; calling it again re-registers the same factories.
void RegisterLevelTemplates();
