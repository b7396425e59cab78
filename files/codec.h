// The chart-file field codec. Every number and text of a chart file, a template, an
// embedded chart's stream, the sort's temporary file and a custom symbol outline is a
// fixed-width text field:
//   integer  8 bytes: a 16-bit value in decimal, left-aligned, padded with blanks
//   long    16 bytes: a 32-bit value the same way
//   real     8 bytes: a double with three decimals (".500", "12.250", "-.300"),
//            padded with blanks or cut to its first 8 characters
//   string   an integer field with the byte count n, then the n bytes
// Fields follow each other with nothing between them.
//
// The target is the file handle given, or, while bWriteToStream (writers) or
// bReadFromStream (readers) is set, lpChartStream; the handle is then ignored.
// Numbers never go through the C locale.
#pragma once

#include "files/load_state.h" // bMergeChart
#include "platform/base.h"

#include <cstdint>

struct IStream;

// Writers write to lpChartStream instead of the handle they are given.
extern int16_t bWriteToStream;
// Readers read from lpChartStream instead of the handle they are given.
extern int16_t bReadFromStream;
// The embedded chart's stream while one of the two flags is set.
extern IStream* lpChartStream;
// 1 while reads succeed: every number read sets it to 1 on entry and to 0 when it fails;
// ReadStringField also clears it when the text bytes fail.
extern int16_t bFieldReadOK;
// Set by any read that delivers fewer bytes than it asked for (a number, a count or a
// text, on either target); never cleared by the codec, only by its callers. It lets a
// reader tell that a file ended inside a field whose partial value was accepted.
extern int16_t bFieldShortRead;

// A scratch text shared by the chart-file readers and writers and other short text work;
// each user clears the part it needs before use.
constexpr int kFieldBufSize = 400;
extern char szFieldBuf[kFieldBufSize];

constexpr int kIntFieldWidth = 8;
constexpr int kLongFieldWidth = 16;
constexpr int kRealFieldWidth = 8;

// Writers: 0 (0.0 for reals) on success, -1 (-1.0) when the target reports a failure or
// takes fewer bytes than asked.
int16_t WriteIntField(int16_t value, HFILE h);
int16_t WriteLongField(int32_t value, HFILE h);
double WriteRealField(double value, HFILE h);
// Writes n = the text's length, up to its first zero byte but never more than cbMax
// bytes (so a text that fills its field without a terminator is read no further), then
// the n bytes. -1 when the count or the bytes fail.
int16_t WriteStringField(const char* text, int cbMax, HFILE h);
// The bytes as they are, with no field encoding (version tags). 0 or -1.
int16_t WriteRawBytes(const void* bytes, int count, HFILE h);

// Gathering of a writer's fields: from BeginFieldWrites(h) on, the writers above collect
// the bytes they write to the file h (not a stream) and hand them to _lwrite in large
// pieces, so that a field costs a copy instead of a call into the file layer. Nothing
// else may write to h or move its position until EndFieldWrites(h), which writes what is
// pending. Once a piece fails to reach the file every later field write fails, and
// EndFieldWrites returns FALSE. One handle at a time: BeginFieldWrites returns FALSE (and
// gathers nothing) while another handle's writes are gathered.
BOOL BeginFieldWrites(HFILE h);
BOOL EndFieldWrites(HFILE h);

// Number readers: the value, or -1 (-1.0) with bFieldReadOK 0 when the read fails. On a
// file a read fails only when no byte arrives; a partial field is converted as it stands.
// A stream read fails when the stream reports failure or delivers fewer bytes.
int16_t ReadIntField(HFILE h);
int32_t ReadLongField(HFILE h);
double ReadRealField(HFILE h);
// As the readers above, but while bMergeChart is set a successful read returns `current`
// (the field is consumed and dropped).
int16_t ReadIntFieldKeep(HFILE h, int16_t current);
int32_t ReadLongFieldKeep(HFILE h, int32_t current);
double ReadRealFieldKeep(HFILE h, double current);

// Clears cbMax bytes of buf, reads the count n and then n bytes into buf (no terminator
// added). Returns n; the count itself when it is 0 or -1; -1 when the count is above
// cbMax or below -1 (the text stays unread, bFieldReadOK stays 1) or when the count or
// the text bytes fail (bFieldReadOK 0).
int16_t ReadStringField(char* buf, int cbMax, HFILE h);
// As ReadStringField, but while bMergeChart is set the text goes to a scratch area and
// buf keeps what it held (and is not cleared). A failed text read returns -1 and leaves
// bFieldReadOK as the count read left it.
int16_t ReadStringFieldKeep(char* buf, int cbMax, HFILE h);
// ReadStringFieldKeep for files only: it reads the handle even while bReadFromStream is
// set.
int16_t ReadStringFieldKeepOld(char* buf, int cbMax, HFILE h);

// Reads a text of n bytes whose count the caller has already read: stores at most
// `capacity` bytes into buf, skips the rest so that the next field is read in step, and
// treats n <= 0 as no text. Reads from the same target as the field readers. Returns the
// number of bytes stored, or -1 when fewer than n bytes arrived (what arrived is stored,
// and bFieldShortRead is set). bFieldReadOK is left alone.
int32_t ReadFieldText(char* buf, int32_t capacity, int32_t n, HFILE h);
// Reads exactly count bytes with no field encoding (version tags) from the readers'
// target. Returns the count read; fewer bytes set bFieldShortRead.
int32_t ReadRawBytes(void* buf, int32_t count, HFILE h);

// The length of a text kept in a field of fieldSize bytes: up to its first zero byte,
// or the whole field when it has none.
int FieldTextLength(const char* text, int fieldSize);
// A real read from a field, for a single-precision setting: values beyond the float range
// become the largest float of their sign.
float SaturateToFloat(double value);

// The conversions of the fields, without any target: the 8 or 16 bytes of a number field
// from a value, and a value from a field's bytes (count bytes at text; a zero byte ends
// the text).
void FormatIntField(int16_t value, char out[kIntFieldWidth]);
void FormatLongField(int32_t value, char out[kLongFieldWidth]);
void FormatRealField(double value, char out[kRealFieldWidth]);
uint32_t ParseWholeNumber(const char* text, int count);
double ParseRealNumber(const char* text, int count);
