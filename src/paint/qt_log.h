#pragma once

// Qt's own warnings (a missing runtime folder, fonts, the platform) mean nothing to a user and would stand
// between the program's messages on standard error: they are dropped unless TC_DEBUG=1 asks for them.
// Call once, before the first Qt object is made.
void QuietQtWarnings();
