#pragma once

#include <cstdint>
#include <functional>

// Runs `body` in a fresh run of this test alone, in a child process whose files may grow to at
// most `maxFileBytes` (POSIX only), so that a full disk really happens: a write across the limit
// is cut short, the next one fails. The child is a new program rather than a bare fork, so the
// threads and locks of earlier tests are not carried into it. Returns what `body` returned in
// the child, or -1 when the child did not exit normally.
int runWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body);
