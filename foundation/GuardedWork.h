#pragma once

#include <functional>

// Runs `work` on a thread of the program's own, where an escaping exception (out of memory, say)
// would end the whole program: it is caught and logged with `what` instead, and the thread goes on
// to its end. Returns false when `work` did not finish.
bool runGuarded(const char* what, const std::function<void()>& work);
