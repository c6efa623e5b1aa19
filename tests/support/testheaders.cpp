// The source that the tests' precompiled Qt headers are made with.
