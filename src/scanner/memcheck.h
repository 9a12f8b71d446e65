// The memory check at start-up.
#pragma once

// False when the scanner reported a virus active in memory.
bool CheckMemory();
