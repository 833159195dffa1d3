// The thread-library shim: every call the system makes to POSIX threads goes through these
// wrappers, so that the library behind them is chosen in one place. Here they call the C
// library's threads; no separately shipped thread library is ever loaded.
#pragma once

#include <pthread.h>

// The shim's start-up: nonzero on success. Its detach runs at process exit.
int ThreadShim_ProcessAttach();
int ThreadShim_ProcessDetach();
// The handle of a separately loaded thread library: always none, nothing is loaded.
void* ThreadShim_Load();

int ThreadShim_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg);
int ThreadShim_pthread_detach(pthread_t thread);
int ThreadShim_pthread_join(pthread_t thread, void** result);
pthread_t ThreadShim_pthread_self();
int ThreadShim_pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attr);
int ThreadShim_pthread_mutex_destroy(pthread_mutex_t* mutex);
int ThreadShim_pthread_mutex_lock(pthread_mutex_t* mutex);
int ThreadShim_pthread_mutex_trylock(pthread_mutex_t* mutex);
int ThreadShim_pthread_mutex_unlock(pthread_mutex_t* mutex);
int ThreadShim_pthread_cond_init(pthread_cond_t* cond, const pthread_condattr_t* attr);
int ThreadShim_pthread_cond_destroy(pthread_cond_t* cond);
int ThreadShim_pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex);
int ThreadShim_pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* deadline);
int ThreadShim_pthread_cond_signal(pthread_cond_t* cond);
