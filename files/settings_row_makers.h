// Shorthands for writing the rows of a settings table (files/settings_fields.h); only the
// table sources include this.
#pragma once

#include "files/settings_fields.h"

// Where a value lives: `s` is the record, `i` the entry index.
#define REF_WORD(expr)                                                                                 \
    SettingRef {                                                                                   \
        .word = [](SCHED& s, [[maybe_unused]] int i) -> int16_t* { return &(expr); }               \
    }
#define REF_REAL(expr)                                                                                 \
    SettingRef {                                                                                   \
        .real = [](SCHED& s, [[maybe_unused]] int i) -> double* { return &(expr); }                \
    }
#define REF_SINGLE(expr)                                                                               \
    SettingRef {                                                                                   \
        .single = [](SCHED& s, [[maybe_unused]] int i) -> float* { return &(expr); }               \
    }
#define REF_TEXT(expr)                                                                                 \
    SettingRef {                                                                                   \
        .text = [](SCHED& s, [[maybe_unused]] int i) -> char* { return (expr); }                   \
    }
#define REF_LETTER(expr)                                                                               \
    SettingRef {                                                                                   \
        .letter = [](SCHED& s, [[maybe_unused]] int i) -> char* { return &(expr); }                \
    }
// A program-wide setting carried by the block.
#define REF_GLOBAL(var)                                                                                \
    SettingRef {                                                                                   \
        .word = [](SCHED&, int) -> int16_t* { return &(var); }                                     \
    }

namespace settingrows {

using RR = ReadRule;
using WR = WriteRule;

constexpr SettingField Int(const char* name, SettingRef ref, RR rule = RR::None, uint8_t flags = 0,
                           WR wrule = WR::None) {
    return {name, SettingKind::Int, flags, 0, 0, 0, nullptr, ref, wrule, rule};
}
// A colour word that the writer writes as 99 when it is negative.
constexpr SettingField Color(const char* name, SettingRef ref, RR rule = RR::None) {
    return Int(name, ref, rule, 0, WR::ColorNot99);
}
// The marking letter of a palette entry: one byte, written as its signed value.
constexpr SettingField Letter(const char* name, SettingRef ref) {
    return {name, SettingKind::Int, 0, 0, 0, 0, nullptr, ref, WR::None, RR::LetterByte};
}
constexpr SettingField Zero(const char* name, RR rule = RR::None, uint8_t flags = 0) {
    return {name,
            SettingKind::Int,
            static_cast<uint8_t>(flags | kSetZero),
            0,
            0,
            0,
            nullptr,
            {},
            WR::None,
            rule};
}
constexpr SettingField LongZero(const char* name) {
    return {name, SettingKind::Long, kSetZero, 0, 0, 0, nullptr, {}, WR::None, RR::None};
}
constexpr SettingField Real(const char* name, SettingRef ref, RR rule = RR::None) {
    return {name, SettingKind::Real, 0, 0, 0, 0, nullptr, ref, WR::None, rule};
}
// A text kept in a record field of fieldSize bytes.
constexpr SettingField Text(const char* name, SettingRef ref, int16_t fieldSize, int16_t writeMax,
                            int16_t readMax, RR rule = RR::None) {
    return {name, SettingKind::Text, 0, writeMax, readMax, fieldSize, nullptr, ref, WR::None, rule};
}
// A text read into szFieldBuf; its rule decides what is kept.
constexpr SettingField BufText(const char* name, SettingRef ref, int16_t fieldSize,
                               int16_t writeMax, int16_t readMax, RR rule) {
    return {name,      SettingKind::Text, kSetFieldBuf, writeMax, readMax,
            fieldSize, nullptr,           ref,          WR::None, rule};
}
// A fixed text: written as given, read into szFieldBuf and not compared.
constexpr SettingField Marker(const char* name, const char* text, int16_t max, RR rule = RR::None) {
    return {name, SettingKind::Text, kSetFieldBuf, max, max, 0, text, {}, WR::None, rule};
}

// Text-style faces: written with 30 characters, read with up to 55.
constexpr int16_t kFaceWrite = 30;
constexpr int16_t kFaceRead = 55;
// Column faces are cut to the reader's maximum, so that every face written can be read.
constexpr int16_t kColFaceMax = 55;

template <size_t N> constexpr int countOf(const SettingField (&)[N]) {
    return static_cast<int>(N);
}

} // namespace settingrows

#define HEAD_ONLY(name, rows)                                                                      \
    { name, rows, settingrows::countOf(rows), nullptr, 0, SettingRepeat::Fixed, 0 }
#define ENTRIES(name, rows, n)                                                                     \
    { name, nullptr, 0, rows, settingrows::countOf(rows), SettingRepeat::Fixed, n }
