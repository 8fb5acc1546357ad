// The C-style entries to the file system `_zemFileSys`.
#pragma once

class EFile;

// Opens a file with device and access any and default buffer sizes; null when it does not open.
EFile* efopen(const char* path, const char* mode);
// Destroys the file; returns 0.
int efclose(EFile* file);
// Reads size x count bytes; returns the number of bytes read (not of items).
unsigned long efread(void* buffer, unsigned long size, unsigned long count, EFile* file);
// Writes size x count bytes; returns the number of bytes written (not of items).
unsigned long efwrite(const void* buffer, unsigned long size, unsigned long count, EFile* file);
// Seeks with whence 0 (start), 1 (current) or 2 (end); returns the file's last error, not the
// position.
int efseek(EFile* file, long offset, int whence);
long eftell(EFile* file);
