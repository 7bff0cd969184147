// String ids of the TavexFilters library (its own numbering).
#pragma once

constexpr unsigned IDS_VERSION_MISMATCH = 1000;
