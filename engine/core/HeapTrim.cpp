/*
 * Trims glibc's heaps and reports true even when nothing was released.
 */
#include "engine/core/HeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool ReturnFreeHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

}  // namespace engine
