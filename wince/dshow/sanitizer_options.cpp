// The synthesizer loads its sound font's samples on OpenMP worker threads;
// libgomp is not built for ThreadSanitizer, so its own handover of memory
// between those workers reads as a race. Nothing of ours runs there.
#if defined(KM_TSAN)
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libgomp.so.1\n"; }
#endif
