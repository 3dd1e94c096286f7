#pragma once

namespace type {

// Registers the records and values under their meta-type names (and "type::KilnItemModelData"
// as another name of the row map), so that queued signals, QVariant and look-ups by name know
// them. The records carry their data-stream operators. Call once at start-up; repeating is
// harmless.
void registerMetaTypes();

}  // namespace type
