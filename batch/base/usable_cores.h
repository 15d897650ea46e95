#pragma once

// How many processor cores this process may run on: those the system lets
// it use (a `taskset`, a container's CPU set), not every core the machine
// has; at least 1.
unsigned UsableCores();
