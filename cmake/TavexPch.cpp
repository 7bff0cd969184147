// The translation unit that builds a precompiled header shared by many targets.
