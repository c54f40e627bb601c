// The sequence design, per family, through one class of each: LongSeq (fixed),
// CapeParameterInfoSeq (constructed) and StringSeq (pointer). Sequences are read
// from CDR written here, as a reply would carry them; elements are compared as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gatstubs/gat.h"
#include "orb/wire/ior.h"

namespace gatstubs_test {
namespace {
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Values = std::vector<std::string>;

// Checks how generated sequence classes manage length, capacity, buffer ownership and elements.
// Family selects the class: with_sequence_of() turns the run-time value into a typed empty
// sequence and hands it to a generic test body, so one table can hold rows for three classes.
// Bodies fill sequences with read_into(), which encodes text values and extracts them again, and
// compare through values_of(), which turns elements back into text. Later tests cover what the
// tables cannot express: buffer addresses, caller-owned storage, failing elements, holders and
// reference counts.
enum class Family { Fixed, Constructed, Pointer };

std::string text_or_null(const char* s) { return s == nullptr ? "null" : s; }

// Element values as text: LongSeq numbers, CapeParameterInfoSeq names, StringSeq strings.
void write_element(ORBostream& out, Family family, const std::string& value) {
  switch (family) {
    case Family::Fixed: out << static_cast<CORBA_Long>(std::stol(value)); return;
    case Family::Constructed: {
      CapeParameterInfo info;
      info.name = value.c_str();
      info.description = "d";
      info.value1 = 1.5;
      out << info;
      return;
    }
    case Family::Pointer: out << value.c_str(); return;
  }
}

// A reply body holding `values` as a sequence; the stream must outlive its reader.
struct Reply {
  // Writes the unsigned long count first and then the elements, the layout that the extraction
  // operators read.
  Reply(Family family, const Values& values) {
    out << static_cast<CORBA_ULong>(values.size());
    for (const std::string& v : values) write_element(out, family, v);
  }
  // The writer's byte order is passed along, so the bytes are decoded the way they were encoded.
  ORBistream reader() const { return ORBistream(out.data(), out.size(), out.little_endian()); }
  ORBostream out;
};

template <class Seq>
void read_into(Seq& sequence, Family family, const Values& values) {
  // The reply is gone when this returns, so later comparisons also show that the sequence does not
  // point into the stream's memory.
  Reply reply(family, values);
  ORBistream in = reply.reader();
  in >> sequence;
}

std::string element_text(const LongSeq& s, CORBA_ULong i) { return std::to_string(s[i]); }
// A null string becomes the word null, so no row may use "null" as a real element value, or the
// two could not be told apart.
std::string element_text(const CapeParameterInfoSeq& s, CORBA_ULong i) { return text_or_null(s[i].name); }
std::string element_text(const StringSeq& s, CORBA_ULong i) { return text_or_null(s[i]); }

// Takes the sequence as const, so elements are read through the const index operator, and elements
// between length and maximum stay out of the result.
template <class Seq>
Values values_of(const Seq& s) {
  Values values;
  for (CORBA_ULong i = 0; i < s.length(); ++i) values.push_back(element_text(s, i));
  return values;
}

// Runs `body` with a sequence of the family's class; the table rows stay family-neutral.
template <class Body>
void with_sequence_of(Family family, Body&& body) {
  // The body is compiled for all three classes, so it may use only what they have in common. The
  // temporary becomes the body's own by-value parameter, which it can change or use just for its
  // type.
  switch (family) {
    case Family::Fixed: body(LongSeq(), family); return;
    case Family::Constructed: body(CapeParameterInfoSeq(), family); return;
    case Family::Pointer: body(StringSeq(), family); return;
  }
}

// Declared ahead of its definition because PrintTo below calls it; googletest finds PrintTo by
// argument-dependent lookup when it prints a Family.
std::string family_name(Family family);
void PrintTo(Family family, std::ostream* out) { *out << family_name(family); }

std::string family_name(Family family) {
  switch (family) {
    case Family::Fixed: return "LongSeq";
    case Family::Constructed: return "CapeParameterInfoSeq";
    case Family::Pointer: return "StringSeq";
  }
  return "?";
}

// --- Length changes -------------------------------------------------------------

struct LengthRow {
  std::string name;
  Family family;
  Values start;  // read from a reply: length == maximum == its size
  // Applied in order to the same sequence: {1, 3} first shortens to 1 and then grows back to 3.
  std::vector<CORBA_ULong> lengths;
  Values expected;
  // Capacity after the last length change; it shows whether the buffer was kept or replaced.
  CORBA_ULong expected_maximum;
};

// Rows print as their name in test listings.
void PrintTo(const LengthRow& row, std::ostream* out) { *out << row.name; }

class LengthChange : public ::testing::TestWithParam<LengthRow> {};

TEST_P(LengthChange, FollowsTheFamilyRule) {
  const LengthRow& row = GetParam();
  with_sequence_of(row.family, [&](auto sequence, Family family) {
    read_into(sequence, family, row.start);
    for (CORBA_ULong n : row.lengths) sequence.length(n);
    EXPECT_EQ(values_of(sequence), row.expected);
    EXPECT_EQ(sequence.maximum(), row.expected_maximum);
    // 1 means that the sequence owns its buffer, which must hold both after a replacement and when
    // the buffer was kept.
    EXPECT_EQ(sequence.release(), 1);
  });
}

// The families differ when a shortened sequence grows again within its capacity. From 3 elements
// through lengths 1 and 3, LongSeq gives 5 0 0, while the other two show a b c again. Past the
// capacity only elements below the current length move over: PointerShortenThenPastCapacity goes
// from length 1 to 5 with a maximum of 3, so "a" survives and the old "b" and "c" do not.
INSTANTIATE_TEST_SUITE_P(
    Families, LengthChange,
    ::testing::Values(
        LengthRow{"FixedPastCapacityFillsZeros", Family::Fixed, {"5", "0", "7"}, {5}, {"5", "0", "7", "0", "0"}, 5},
        LengthRow{"FixedShortenKeepsCapacity", Family::Fixed, {"5", "0", "7"}, {1}, {"5"}, 3},
        LengthRow{"FixedRegrowShowsZeros", Family::Fixed, {"5", "0", "7"}, {1, 3}, {"5", "0", "0"}, 3},
        LengthRow{"FixedFromEmpty", Family::Fixed, {}, {2}, {"0", "0"}, 2},
        LengthRow{"ConstructedRegrowShowsOldElements", Family::Constructed, {"a", "b", "c"}, {1, 3}, {"a", "b", "c"}, 3},
        LengthRow{"ConstructedPastCapacityAddsDefaults", Family::Constructed, {"a", "b"}, {4},
                  {"a", "b", "null", "null"}, 4},
        LengthRow{"PointerRegrowShowsOldElements", Family::Pointer, {"a", "b", "c"}, {1, 3}, {"a", "b", "c"}, 3},
        LengthRow{"PointerPastCapacityNewSlotsNull", Family::Pointer, {"a", "b"}, {4}, {"a", "b", "null", "null"}, 4},
        LengthRow{"PointerShortenThenPastCapacity", Family::Pointer, {"a", "b", "c"}, {1, 5},
                  {"a", "null", "null", "null", "null"}, 5}),
    [](const ::testing::TestParamInfo<LengthRow>& info) { return info.param.name; });

// --- Reading into an existing sequence ------------------------------------------

struct ReadRow {
  std::string name;
  Family family;
  // Zero leaves the first read with a count above zero to set the maximum.
  CORBA_ULong capacity;  // of the sequence before anything is read
  Values first;          // read first
  Values second;         // read into the same sequence
  CORBA_ULong expected_maximum;
};

// Rows print as their name in test listings.
void PrintTo(const ReadRow& row, std::ostream* out) { *out << row.name; }

class ReadIntoExisting : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ReadIntoExisting, ReusesOrReplacesTheBuffer) {
  const ReadRow& row = GetParam();
  with_sequence_of(row.family, [&](auto empty, Family family) {
    using Seq = decltype(empty);
    // The sequence passed in is used just for its type, since the row needs one built with its own
    // capacity.
    Seq sequence(row.capacity);
    read_into(sequence, family, row.first);
    read_into(sequence, family, row.second);
    EXPECT_EQ(values_of(sequence), row.second);
    EXPECT_EQ(sequence.maximum(), row.expected_maximum);
  });
}

// A count that fits leaves the maximum alone: 2 elements into a capacity of 10 leave 10, and "x"
// read over three strings leaves 3. A larger count replaces the buffer with one of exactly that
// size, so 3 elements read over 1 give a maximum of 3.
INSTANTIATE_TEST_SUITE_P(
    Families, ReadIntoExisting,
    ::testing::Values(ReadRow{"FixedSmallerCountKeepsCapacity", Family::Fixed, 10, {}, {"5", "0"}, 10},
                      ReadRow{"FixedLargerCountReplaces", Family::Fixed, 0, {"1"}, {"1", "2", "3"}, 3},
                      ReadRow{"FixedCountZeroLeavesEmpty", Family::Fixed, 0, {}, {}, 0},
                      ReadRow{"ConstructedSmallerCountKeepsCapacity", Family::Constructed, 10, {"a"}, {"x", "y"}, 10},
                      ReadRow{"ConstructedLargerCountReplaces", Family::Constructed, 0, {"a"}, {"x", "y"}, 2},
                      ReadRow{"PointerSmallerCountReusesSlots", Family::Pointer, 0, {"a", "b", "c"}, {"x"}, 3},
                      ReadRow{"PointerLargerCountReplaces", Family::Pointer, 0, {"a"}, {"x", "y", "z"}, 3}),
    [](const ::testing::TestParamInfo<ReadRow>& info) { return info.param.name; });

// The maximum alone cannot prove reuse, because a new buffer of the same size would report the
// same number; the address can.
TEST(ReadIntoExisting, SmallerCountWritesIntoTheSameBuffer) {
  LongSeq sequence(10);
  // Indexing at or past the length raises CORBA_BAD_PARAM, so one element must exist before its
  // address can be taken.
  sequence.length(1);
  const CORBA_Long* buffer = &sequence[0];
  read_into(sequence, Family::Fixed, {"4", "2"});
  EXPECT_EQ(&sequence[0], buffer);
  EXPECT_EQ(values_of(sequence), (Values{"4", "2"}));
}

// --- Refused counts, indexing ---------------------------------------------------

class PerFamily : public ::testing::TestWithParam<Family> {};

// The count has to be refused before the old buffer is touched, or the two elements and the
// maximum of 2 would not survive. The values are digits because the same text must also parse as a
// number for LongSeq.
TEST_P(PerFamily, RefusedCountRaisesMarshalAndChangesNothing) {
  with_sequence_of(GetParam(), [&](auto sequence, Family family) {
    read_into(sequence, family, {"1", "2"});
    ORBostream claim;
    claim << CORBA_ULong(1000000) << CORBA_Long(3) << CORBA_Long(4);  // far fewer bytes than claimed
    ORBistream in(claim.data(), claim.size(), claim.little_endian());
    EXPECT_THROW(in >> sequence, CORBA_MARSHAL);
    EXPECT_EQ(values_of(sequence), (Values{"1", "2"}));
    EXPECT_EQ(sequence.maximum(), 2u);
  });
}

TEST_P(PerFamily, IndexAtOrPastTheLengthRaisesBadParam) {
  with_sequence_of(GetParam(), [&](auto sequence, Family family) {
    read_into(sequence, family, {"5", "0", "7"});
    sequence.length(2);  // index 2 is within the capacity but past the length
    const auto& constant = sequence;
    // The const and non-const index operators are separate overloads, so each is tried; the
    // largest index also catches a check that treats it as a signed -1.
    EXPECT_THROW(sequence[2], CORBA_BAD_PARAM);
    EXPECT_THROW(constant[2], CORBA_BAD_PARAM);
    EXPECT_THROW(constant[0xFFFFFFFFu], CORBA_BAD_PARAM);
    EXPECT_EQ(element_text(constant, 1), "0");
  });
}

TEST_P(PerFamily, CopyHasItsOwnElements) {
  with_sequence_of(GetParam(), [&](auto original, Family family) {
    using Seq = decltype(original);
    // Capacity 6 exceeds the 3 elements read, so the copy's maximum of 6 shows that it takes the
    // source's capacity and not its length.
    Seq source(6);
    read_into(source, family, {"5", "0", "7"});
    auto copy = std::make_unique<Seq>(source);
    // One element fits the capacity of 6, so it is written into the source's existing buffer; a
    // copy sharing that buffer would now start with "9" instead of "5".
    read_into(source, family, {"9"});  // overwrite the original's elements
    EXPECT_EQ(values_of(*copy), (Values{"5", "0", "7"}));
    EXPECT_EQ(copy->maximum(), 6u);
    EXPECT_EQ(copy->release(), 1);
  });
}

TEST_P(PerFamily, WritingThenReadingGivesTheSameElements) {
  with_sequence_of(GetParam(), [&](auto sequence, Family family) {
    using Seq = decltype(sequence);
    read_into(sequence, family, {"5", "-1", "7"});
    ORBostream out;
    out << sequence;
    ORBistream in(out.data(), out.size(), out.little_endian());
    Seq back;
    in >> back;
    EXPECT_EQ(values_of(back), (Values{"5", "-1", "7"}));
    // Nothing may be left over: reader and writer must agree on the size of the encoding as well
    // as on the values.
    EXPECT_EQ(in.remaining(), 0u);
  });
}

INSTANTIATE_TEST_SUITE_P(Families, PerFamily,
                         ::testing::Values(Family::Fixed, Family::Constructed, Family::Pointer),
                         [](const ::testing::TestParamInfo<Family>& info) { return family_name(info.param); });

// --- Assignment -----------------------------------------------------------------

struct AssignRow {
  std::string name;
  Family family;
  Values target;
  // Chosen apart from the element count, so a row can tell the source's maximum from its length.
  CORBA_ULong source_capacity;
  Values source;
  CORBA_ULong expected_maximum;
};

// Rows print as their name in test listings.
void PrintTo(const AssignRow& row, std::ostream* out) { *out << row.name; }

class Assignment : public ::testing::TestWithParam<AssignRow> {};

// The source is destroyed before the first comparison, so a target that merely shared its buffer
// or strings would be left with released memory.
TEST_P(Assignment, CopiesTheElementsByTheFamilyRule) {
  const AssignRow& row = GetParam();
  with_sequence_of(row.family, [&](auto target, Family family) {
    using Seq = decltype(target);
    read_into(target, family, row.target);
    {
      Seq source(row.source_capacity);
      read_into(source, family, row.source);
      target = source;
    }  // the source is gone: the target's elements are its own
    EXPECT_EQ(values_of(target), row.source);
    EXPECT_EQ(target.maximum(), row.expected_maximum);
    // Self-assignment must not release the elements before they have been copied.
    target = target;
    EXPECT_EQ(values_of(target), row.source);
  });
}

// LongSeq and CapeParameterInfoSeq keep a target buffer that is large enough: 1 element into a
// capacity of 3 leaves 3. Otherwise they take the source's maximum, so 3 elements from a capacity
// of 8 into a capacity of 1 give 8. StringSeq takes the source's maximum even when the target had
// room, which is why its maximum drops from 3 to 1.
INSTANTIATE_TEST_SUITE_P(
    Families, Assignment,
    ::testing::Values(
        AssignRow{"FixedSmallerKeepsCapacity", Family::Fixed, {"1", "2", "3"}, 0, {"9"}, 3},
        AssignRow{"FixedLargerTakesSourceCapacity", Family::Fixed, {"1"}, 8, {"7", "8", "9"}, 8},
        AssignRow{"ConstructedSmallerKeepsCapacity", Family::Constructed, {"a", "b", "c"}, 0, {"x"}, 3},
        AssignRow{"ConstructedLargerTakesSourceCapacity", Family::Constructed, {}, 4, {"x", "y"}, 4},
        AssignRow{"PointerTakesSourceCapacity", Family::Pointer, {"a", "b", "c"}, 0, {"x"}, 1},
        AssignRow{"PointerIntoEmptyDuplicates", Family::Pointer, {}, 0, {"x", "y", "z"}, 3}),
    [](const ::testing::TestParamInfo<AssignRow>& info) { return info.param.name; });

// --- Caller-owned buffers and pointer moves ---------------------------------------

TEST(CallerBuffer, AssignmentWritesIntoABufferLargeEnough) {
  CORBA_Long storage[4] = {0, 0, 0, 0};
  // The arguments are maximum, length, buffer and release flag; with a flag of 0 the sequence uses
  // the array but must not free it.
  LongSeq target(4, 0, storage, 0);
  LongSeq source;
  read_into(source, Family::Fixed, {"3", "4"});
  target = source;
  EXPECT_EQ(storage[0], 3);
  EXPECT_EQ(storage[1], 4);
  EXPECT_EQ(target.release(), 0);
}

TEST(CallerBuffer, GrowingPastItLeavesItAndOwnsTheNewOne) {
  CORBA_Long storage[2] = {5, 6};
  LongSeq sequence(2, 2, storage, 0);
  // Length 3 exceeds the maximum of 2, so 5 and 6 are copied to a new buffer, the third element is
  // filled with 0 and the release flag turns from 0 to 1.
  sequence.length(3);
  EXPECT_EQ(sequence.release(), 1);
  EXPECT_EQ(values_of(sequence), (Values{"5", "6", "0"}));
  EXPECT_NE(&sequence[0], storage);
}

TEST(CallerBuffer, StringsOfTheCallerAreCopiedWhenGrowing) {
  char first[] = "first";
  // The string is a local array, so a sequence that took over this pointer and later freed it
  // would corrupt memory.
  char* storage[1] = {first};
  StringSeq sequence(1, 1, storage, 0);
  sequence.length(2);
  EXPECT_EQ(sequence.release(), 1);
  EXPECT_NE(sequence[0], first);  // the caller keeps its string; ours is a copy
  EXPECT_STREQ(sequence[0], "first");
  EXPECT_EQ(sequence[1], nullptr);
}

// The counterpart of the caller-owned case: this sequence owns its strings, so growing hands the
// same pointers to the new buffer instead of duplicating them.
TEST(StringSeq, LengtheningPastCapacityMovesThePointers) {
  StringSeq sequence;
  read_into(sequence, Family::Pointer, {"a", "b"});
  const char* a = sequence[0];
  const char* b = sequence[1];
  sequence.length(3);
  EXPECT_EQ(sequence[0], a);
  EXPECT_EQ(sequence[1], b);
  EXPECT_EQ(sequence[2], nullptr);
}

TEST(StringSeq, CopyKeepsANullElementNull) {
  // Slot 1 is left unassigned on purpose: the test relies on allocbuf returning null slots.
  char** buffer = StringSeq::allocbuf(3);
  buffer[0] = CORBA::string_dup("one");
  buffer[2] = CORBA::string_dup("three");
  // With a release flag of 1 the sequence takes over the buffer and its strings, so the test does
  // not free them.
  StringSeq original(3, 3, buffer, 1);
  StringSeq copy(original);
  EXPECT_STREQ(copy[0], "one");
  EXPECT_EQ(copy[1], nullptr);
  EXPECT_STREQ(copy[2], "three");
  EXPECT_NE(copy[0], original[0]);
}

// --- Element failures, results, holders, text -----------------------------------

TEST(CapeReportLineSeq, AFailingElementLeavesTheNewLengthAndWhatWasRead) {
  // The length is set to 3 before the elements are read, and the second element's state of 3 then
  // stops the reading. Unlike a refused count, this leaves the sequence changed: the first line is
  // complete, and the test makes no claim about the other two.
  ORBostream out;
  out << CORBA_ULong(3);
  out << CORBA_Long(1) << CORBA_ULong(2) << "first";
  out << CORBA_Long(2) << CORBA_ULong(3) << "second";  // CapeTriState out of range
  out << CORBA_Long(3) << CORBA_ULong(0) << "third";
  ORBistream in(out.data(), out.size(), out.little_endian());
  CapeReportLineSeq lines;
  EXPECT_THROW(in >> lines, CORBA_BAD_PARAM);
  ASSERT_EQ(lines.length(), 3u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[0].state, CapeState2);
  EXPECT_STREQ(lines[0].text, "first");
}

// The reader returns a raw pointer that the caller owns and must pass to _release, which also
// accepts null.
TEST(LongSeq, ResultReaderGivesAFreshSequenceThatReleaseDeletes) {
  Reply reply(Family::Fixed, {"5", "0", "7"});
  ORBistream in = reply.reader();
  LongSeq* result = LongSeq::_read_result(in);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(values_of(*result), (Values{"5", "0", "7"}));
  EXPECT_EQ(result->maximum(), 3u);
  LongSeq::_release(result);  // the leak check of the test run sees it deleted
  LongSeq::_release(nullptr);
}

TEST(LongSeq, CountZeroGivesAnEmptySequenceWithoutABuffer) {
  Reply reply(Family::Fixed, {});
  ORBistream in = reply.reader();
  LongSeq_var result = LongSeq::_read_result(in);
  EXPECT_EQ(result->length(), 0u);
  EXPECT_EQ(result->maximum(), 0u);
}

// Assigning a raw pointer hands the sequence over to the holder, so the test releases neither
// result itself. Indexing the holder gives a writable element of the held sequence: the 8 stored
// through held[2] is seen through *held.
TEST(LongSeq, HolderForwardsIndexingAndAdoptsOnAssignment) {
  LongSeq_var held;
  Reply first(Family::Fixed, {"5", "0", "7"});
  ORBistream in = first.reader();
  held = LongSeq::_read_result(in);
  EXPECT_EQ(held[2], 7);
  held[2] = 8;
  EXPECT_EQ((*held)[2], 8);
  Reply second(Family::Fixed, {"1"});
  ORBistream again = second.reader();
  held = LongSeq::_read_result(again);  // the first is released
  EXPECT_EQ(held->length(), 1u);
}

TEST(LongSeq, WritesTheCountThenOneBulkArray) {
  LongSeq sequence;
  read_into(sequence, Family::Fixed, {"5", "0", "7"});
  ORBostream out;
  out << sequence;
  ORBostream expected;
  const CORBA_Long values[] = {5, 0, 7};
  expected << CORBA_ULong(3);
  expected.write_array(values, 3);
  // The strings are built with an explicit size because encoded integers contain zero bytes, which
  // would end a C string early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()),
            std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
}

TEST(DoubleAndBooleanSeq, CarryTheirElementsExactly) {
  DoubleSeq doubles(3);
  doubles.length(3);
  doubles[0] = 0.1;
  doubles[1] = -0.0;
  doubles[2] = 1e-310;
  BooleanSeq flags(2);
  flags.length(2);
  flags[0] = 1;
  flags[1] = 0;
  ORBostream out;
  out << doubles << flags;
  ORBistream in(out.data(), out.size(), out.little_endian());
  DoubleSeq doubles_back;
  BooleanSeq flags_back;
  in >> doubles_back >> flags_back;
  ASSERT_EQ(doubles_back.length(), 3u);
  // Bytes are compared because -0.0 == 0.0 would hide a lost sign; 1e-310 is a subnormal number,
  // which flushing to zero would lose.
  EXPECT_EQ(std::memcmp(&doubles_back[0], &doubles[0], 3 * sizeof(CORBA_Double)), 0);
  EXPECT_THAT(std::vector<int>({flags_back[0], flags_back[1]}), ElementsAre(1, 0));
}

TEST(BooleanSeq, KeepsEveryOctetAsItCame) {
  ORBostream out;
  // Written as single octets, the wire form of a boolean, so that values other than 0 and 1 can be
  // sent; 2 and 255 must not be reduced to 1.
  out << CORBA_ULong(3) << CORBA_Octet(1) << CORBA_Octet(2) << CORBA_Octet(255);
  ORBistream in(out.data(), out.size(), out.little_endian());
  BooleanSeq flags;
  in >> flags;
  ASSERT_EQ(flags.length(), 3u);
  EXPECT_THAT(std::vector<int>({flags[0], flags[1], flags[2]}), ElementsAre(1, 2, 255));
}

TEST(SequenceText, PrintsTheLengthThenTheElements) {
  LongSeq ids;
  read_into(ids, Family::Fixed, {"5", "0", "7"});
  std::ostringstream text;
  text << ids;
  EXPECT_EQ(text.str(), "3 5 0 7");
}

// The members left unset, value2 to value5, print as 0, the state prints as its number, and text
// with a space is not quoted.
TEST(StructureText, PrintsTheMembersInTransferOrder) {
  CapeReportLine line;
  line.number = 7;
  line.state = CapeState2;
  line.text = "two words";
  CapeParameterInfo info;
  info.name = "n";
  info.description = "d";
  info.value1 = 0.5;
  info.value6 = -1;
  std::ostringstream text;
  text << line << '|' << info;
  EXPECT_EQ(text.str(), "7 2 two words|n d 0.5 0 0 0 0 -1");
}

// --- Reference sequences --------------------------------------------------------

std::string reference_text(const std::string& type_id, const std::string& key) {
  orb::Ior ior;
  // The proxy is built from this type id, so it has to name the interface that the test narrows
  // to.
  ior.type_id = type_id;
  orb::IiopProfile profile;
  profile.major = 1;
  profile.minor = 2;
  profile.host = "127.0.0.1";
  profile.port = 9;
  profile.object_key.assign(key.begin(), key.end());
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  return orb::to_ior_string(ior);
}

// Follows one proxy's count. The two duplicates raise it to before + 2, reading one element over
// slot 0 lowers it to before + 1, and destroying the sequence releases slot 1 and brings it back
// to before.
TEST(ReferenceSeq, ReadingReleasesWhatSlotsHeldAndCopiesDuplicate) {
  CORBA_Object_var object =
      CORBA_ORB::instance().string_to_object(reference_text("IDL:ICapeNumericTearing:1.0", "tear").c_str());
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(object);
  ASSERT_FALSE(CORBA::is_nil(tearing.in()));
  const CORBA_Object* part = tearing.in();
  const CORBA_ULong before = part->_ref_count();
  ICapeNumericTearing** buffer = ICapeNumericTearingSeq::allocbuf(2);
  buffer[0] = ICapeNumericTearing::_duplicate(tearing);
  buffer[1] = ICapeNumericTearing::_duplicate(tearing);
  {
    ICapeNumericTearingSeq analyses(2, 2, buffer, 1);
    ORBostream out;
    // One element fits the maximum of 2, so the buffer is reused and slot 1 keeps its old
    // reference although it lies past the new length.
    out << CORBA_ULong(1) << tearing.in();
    ORBistream in(out.data(), out.size(), out.little_endian());
    in >> analyses;
    EXPECT_EQ(part->_ref_count(), before + 1);  // slot 0 gave up its reference, slot 1 keeps one
    ASSERT_EQ(analyses.length(), 1u);
    ICapeNumericTearing* read = analyses[0];
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, tearing.in());  // a proxy of its own for the same reference
    const CORBA_Object* read_part = read;
    ICapeNumericTearingSeq copy(analyses);
    EXPECT_EQ(copy[0], read);
    // One reference belongs to analyses and one to copy: copying the sequence duplicates the
    // reference and does not build another proxy.
    EXPECT_EQ(read_part->_ref_count(), 2u);
  }
  EXPECT_EQ(part->_ref_count(), before);  // the slot past the length was released too
}
}  // namespace
}  // namespace gatstubs_test
