#pragma once

// Registers a handler for every image format the program reads or writes.
// Call once at start-up, before any image is loaded or saved.
void RegisterImageHandlers();
