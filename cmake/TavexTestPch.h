// The test programs' precompiled header: the tree's common headers and the
// test framework's.
#pragma once
#include "TavexPch.h"
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
