// Any bytes as "KANKYOU.REC": the reader must fail cleanly or read, never
// crash; what it reads must write and read back to the same record.
#include "engine/environment_data.h"
#include "engine/record_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  RecordReader reader(bytes);
  EnvironmentData e;
  if (!ReadEnvironmentRecord(reader, e)) return 0;
  RecordWriter writer;
  WriteEnvironmentRecord(writer, e);
  RecordReader again(writer.bytes());
  EnvironmentData back;
  if (!ReadEnvironmentRecord(again, back)) std::abort();
  // Texts that the file cannot hold were made storable, and CP932 may not
  // hold every character: compare what a second round trip gives.
  RecordWriter second;
  WriteEnvironmentRecord(second, back);
  if (second.bytes() != writer.bytes()) std::abort();
  return 0;
}
