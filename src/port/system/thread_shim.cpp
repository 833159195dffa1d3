// The thread-library shim over the C library's POSIX threads. Nothing is bound at run time:
// a library found beside the program or a document is never loaded, so the wrappers always
// call the linked implementation and the attach and detach steps have nothing to do.
#include "porvane/os/os_thread_shim.h"

int ThreadShim_ProcessAttach() {
  ThreadShim_Load();
  return 1;  // the C library's threads need no attach step
}

int ThreadShim_ProcessDetach() { return 1; }

void* ThreadShim_Load() { return nullptr; }

int ThreadShim_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  return pthread_create(thread, attr, start, arg);
}

int ThreadShim_pthread_detach(pthread_t thread) { return pthread_detach(thread); }

int ThreadShim_pthread_join(pthread_t thread, void** result) { return pthread_join(thread, result); }

pthread_t ThreadShim_pthread_self() { return pthread_self(); }

int ThreadShim_pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attr) {
  return pthread_mutex_init(mutex, attr);
}

int ThreadShim_pthread_mutex_destroy(pthread_mutex_t* mutex) { return pthread_mutex_destroy(mutex); }

int ThreadShim_pthread_mutex_lock(pthread_mutex_t* mutex) { return pthread_mutex_lock(mutex); }

int ThreadShim_pthread_mutex_trylock(pthread_mutex_t* mutex) { return pthread_mutex_trylock(mutex); }

int ThreadShim_pthread_mutex_unlock(pthread_mutex_t* mutex) { return pthread_mutex_unlock(mutex); }

int ThreadShim_pthread_cond_init(pthread_cond_t* cond, const pthread_condattr_t* attr) {
  return pthread_cond_init(cond, attr);
}

int ThreadShim_pthread_cond_destroy(pthread_cond_t* cond) { return pthread_cond_destroy(cond); }

int ThreadShim_pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) { return pthread_cond_wait(cond, mutex); }

int ThreadShim_pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* deadline) {
  return pthread_cond_timedwait(cond, mutex, deadline);
}

int ThreadShim_pthread_cond_signal(pthread_cond_t* cond) { return pthread_cond_signal(cond); }
