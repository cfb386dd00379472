#pragma once

#include "sample_folder.hpp"

#include <gtest/gtest.h>

// Skips the test that reads the shared samples when they are absent, with the
// folder named; in a test body or a fixture's SetUp.
#define KV_SKIP_WITHOUT_SAMPLES()                                                                  \
    if (::kv::HaveSamples()) {                                                                     \
    } else                                                                                         \
        GTEST_SKIP() << ::kv::MissingSamplesText()
