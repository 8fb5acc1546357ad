/*
 * Exercises how an object evaluates operand blocks and packed operand bytes. The fixture gives one
 * object a single stack frame with three locals and two parameters. Most tests pack owners, data
 * and an operator into a block, run it through TryElement or TryExpression, then compare the
 * returned tree result, the stored operand and the object's error code. The error code and the
 * global assert flag outlive a single call, so tests that provoke failures clear the error before
 * the next check.
 */
#include "game/simulator/objects/cXObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The expression's operand block: left data, right data, a spare byte, operator, owners.
std::array<uint8_t, 16> ExpressionBlock(short leftOwner, short leftData, int op, short rightOwner,
                                        short rightData) {
  std::array<uint8_t, 16> b{};
  // Data words go in high byte first: -4 is 0xFFFC and becomes 0xFF, 0xFC. Each owner gets only
  // one byte, so an owner of -1 is stored as 0xFF.
  b[0] = static_cast<uint8_t>(static_cast<uint16_t>(leftData) >> 8);
  b[1] = static_cast<uint8_t>(leftData);
  b[2] = static_cast<uint8_t>(static_cast<uint16_t>(rightData) >> 8);
  b[3] = static_cast<uint8_t>(rightData);
  b[4] = 0xEE;  // not read
  b[5] = static_cast<uint8_t>(op);
  b[6] = static_cast<uint8_t>(leftOwner);
  b[7] = static_cast<uint8_t>(rightOwner);
  return b;
}

// A world object whose owner 72 is a motive held as a float (the commodity operands are not
// resolved by the plain object yet).
class MotiveObject : public cXObject {
 public:
  int InterpValue(short owner, short data, const short** ref, float** floatRef, short* value,
                  short** spare) override {
    if (owner != kOwnerMyMotive)
      return cXObject::InterpValue(owner, data, ref, floatRef, value, spare);
    // The motive has no short storage, so callers get a null short reference and a float one
    // instead. Each output pointer is optional, hence the separate null checks.
    if (ref != nullptr) *ref = nullptr;
    if (floatRef != nullptr) *floatRef = &m_motive;
    // Readers of the short value see the rounded motive, while m_motive itself keeps its fraction.
    if (value != nullptr) *value = RoundCommodity(m_motive);
    return 1;
  }
  float m_motive = 0.0f;
};

class cXObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is global, so a failure provoked in one test would otherwise still show in the
    // next.
    g_bTreeAssert = 0;
    StackElem templ;
    templ.SetTreeWord(4096);
    // Three locals, two parameters.
    ASSERT_NE(m_object.GetStack().Push(templ, 3, 2, nullptr, 0), nullptr);
  }
  void TearDown() override { m_object.GetStack().Reset(); }

  // Runs `temp 0 <op> right` with temp 0 set to left.
  int TempExpression(short left, int op, short right) {
    m_object.SetTemp(0, left);
    const auto b = ExpressionBlock(cXObject::kOwnerTemp, 0, op, cXObject::kOwnerLiteral, right);
    // Element code 2 leads to the expression, so this path covers the dispatch as well as the
    // operator.
    return m_object.TryElement(m_object.GetCurElem(), 2, b.data());
  }

  MotiveObject m_object;
};

// Arithmetic wraps to 16 bits: 300 * 300 is 90000, less 65536 gives 24464, and -32768 / -1 comes
// back as -32768. Division truncates toward zero, so -7 / 2 is -3. Operator 12 stores the
// remainder without its sign: -8 and 3 give 2. Operators 11 and 17 step the left operand by one
// first and compare afterwards, so 4 against 5 stores 5 and is false because 5 < 5 fails.
TEST_F(cXObjectTest, ExpressionOperatorsOnSixteenBits) {
  // Operators 8, 9 and 10 test, set and clear a bit counted from 1: bit 3 is 0x0004 and bit 16 is
  // the sign bit, so setting bit 16 of 0 gives -32768. Bit 0 tests false, and setting bit 0 or
  // clearing bit -3 changes nothing and is no error.
  const struct {
    int op;
    short left, right;
    int result;
    short stored;
  } cases[] = {
      {0, 5, 3, kTreeTrue, 5},          {0, -5, 3, kTreeFalse, -5},
      {1, -5, 3, kTreeTrue, -5},        {2, 7, 7, kTreeTrue, 7},
      {3, 32767, 1, kTreeTrue, -32768},  // 16-bit wrap
      {4, -32768, 1, kTreeTrue, 32767}, {5, 9, -4, kTreeTrue, -4},
      {6, 300, 300, kTreeTrue, 24464},  // 90000 truncated
      {7, -7, 2, kTreeTrue, -3},        {7, -32768, -1, kTreeTrue, -32768},
      {8, 0x0004, 3, kTreeTrue, 4},     {8, 0x0004, 2, kTreeFalse, 4},
      {8, -1, 0, kTreeFalse, -1},       {8, -32768, 16, kTreeTrue, -32768},
      {9, 0, 16, kTreeTrue, -32768},    {9, 5, 0, kTreeTrue, 5},
      {10, -1, 1, kTreeTrue, -2},       {10, 5, -3, kTreeTrue, 5},
      {11, 4, 5, kTreeFalse, 5},        {11, 3, 5, kTreeTrue, 4},
      {12, -7, -3, kTreeTrue, 1},       {12, 7, 3, kTreeTrue, 1},
      {12, -8, 3, kTreeTrue, 2},        {13, 0x0F0F, 0x00FF, kTreeTrue, 0x000F},
      {14, 3, 3, kTreeTrue, 3},         {15, 4, 3, kTreeFalse, 4},
      {16, 4, 3, kTreeTrue, 4},         {17, 6, 5, kTreeFalse, 5},
      {17, 7, 5, kTreeTrue, 6},         {18, 0x0F00, 0x00F0, kTreeTrue, 0x0FF0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.left << " " << c.right);
    EXPECT_EQ(TempExpression(c.left, c.op, c.right), c.result);
    EXPECT_EQ(m_object.GetTemp(0), c.stored);
    // The error is not cleared between cases, so an error raised by an earlier row would show up
    // here too.
    EXPECT_EQ(m_object.GetError(), 0);
  }
}

// The rows sit just past the accepted ranges: temps end at 7, this frame's parameters at 1 and its
// locals at 2, and bit numbers at 16. A failing expression must return kTreeError, record its
// error, raise the assert flag and store nothing.
TEST_F(cXObjectTest, ExpressionErrors) {
  const struct {
    std::array<uint8_t, 16> block;
    short error;
  } cases[] = {
      {ExpressionBlock(8, 0, 19, 7, 1), cXObject::kErrBadOperator},
      {ExpressionBlock(8, 0, 7, 7, 0), cXObject::kErrDivideByZero},
      {ExpressionBlock(8, 0, 12, 7, 0), cXObject::kErrDivideByZero},
      {ExpressionBlock(8, 0, 8, 7, 17), cXObject::kErrBadBitNumber},
      {ExpressionBlock(8, 0, 9, 7, 17), cXObject::kErrBadBitNumber},
      {ExpressionBlock(7, 0, 3, 7, 1), cXObject::kErrNotWritable},    // a literal has no storage
      {ExpressionBlock(72, 0, 13, 7, 1), cXObject::kErrNotWritable},  // a float cannot be masked
      {ExpressionBlock(8, 8, 2, 7, 1), cXObject::kErrBadTempIndex},
      {ExpressionBlock(8, 0, 2, 8, -1), cXObject::kErrBadTempIndex},
      {ExpressionBlock(9, 2, 2, 7, 1), cXObject::kErrBadParamIndex},
      {ExpressionBlock(25, 3, 2, 7, 1), cXObject::kErrBadParamIndex},
      {ExpressionBlock(10, 1, 2, 7, 1), cXObject::kErrBadStackObjectOperand},
      {ExpressionBlock(81, 0, 2, 7, 1), cXObject::kErrBadOwner},
      {ExpressionBlock(-1, 0, 2, 7, 1), cXObject::kErrBadOwner},
      {ExpressionBlock(79, 0, 5, 7, 1), cXObject::kErrNotWritable},  // a read-only owner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Both the error and the flag are reset for each row; otherwise the previous row's failure
    // could satisfy this row's checks.
    m_object.ClearError();
    g_bTreeAssert = 0;
    m_object.SetTemp(0, 1);
    EXPECT_EQ(m_object.TryElement(m_object.GetCurElem(), 2, c.block.data()), kTreeError);
    EXPECT_EQ(m_object.GetError(), c.error);
    EXPECT_EQ(g_bTreeAssert, 1);
    // Temp 0 must still hold the 1 set above, even where it is the left operand, so a failure has
    // to be found before the store.
    EXPECT_EQ(m_object.GetTemp(0), 1);
  }
  // An opcode without handler, and any above 82.
  for (int code : {3, 83, 255}) {
    m_object.ClearError();
    // The block passed here carries operator 19, which would give kErrBadOperator if it were
    // evaluated. Getting kErrUnknownPrimitive shows that the code is refused before the operands
    // matter.
    EXPECT_EQ(m_object.TryElement(m_object.GetCurElem(), code, cases[0].block.data()), kTreeError);
    EXPECT_EQ(m_object.GetError(), cXObject::kErrUnknownPrimitive);
  }
}

// Results are held to -100 through 100, but comparisons use the rounded value. With operator 11,
// 2.4 becomes 3.4, rounds to 3 and is below 4. With operator 17, -99.5 drops to -100.5, is clamped
// to -100 and is not above -100. Division keeps the fraction: 9 / 2 leaves 4.5.
TEST_F(cXObjectTest, CommodityWritesClampAndCompareRounded) {
  const struct {
    int op;
    float motive;
    short right;
    int result;
    float after;
  } cases[] = {
      {5, 0.0f, 150, kTreeTrue, 100.0f},       {5, 0.0f, -120, kTreeTrue, -100.0f},
      {3, 99.5f, 20, kTreeTrue, 100.0f},       {6, 30.0f, 4, kTreeTrue, 100.0f},
      {11, 2.4f, 4, kTreeTrue, 3.4f},          {11, 2.5f, 4, kTreeFalse, 3.5f},  // 3.5 rounds to 4
      {17, -99.5f, -100, kTreeFalse, -100.0f}, {7, 9.0f, 2, kTreeTrue, 4.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.motive);
    m_object.m_motive = c.motive;
    const auto b =
        ExpressionBlock(cXObject::kOwnerMyMotive, 0, c.op, cXObject::kOwnerLiteral, c.right);
    EXPECT_EQ(m_object.TryExpression(b.data()), c.result);
    EXPECT_FLOAT_EQ(m_object.m_motive, c.after);
    EXPECT_EQ(m_object.GetError(), 0);
  }
}

TEST_F(cXObjectTest, OperandsReachTheFrameAndTheTemps) {
  StackElem* frame = m_object.GetCurElem();
  // param 1 := 6; local 2 := param 1 * 7; temp (temp 3) := local 2; stack object := 42
  m_object.SetTemp(3, 5);
  const std::array<uint8_t, 16> steps[] = {
      ExpressionBlock(9, 1, 5, 7, 6), ExpressionBlock(25, 2, 5, 9, 1),
      ExpressionBlock(25, 2, 6, 7, 7), ExpressionBlock(11, 3, 5, 25, 2),
      ExpressionBlock(10, 0, 5, 7, 42)};
  // The steps must run in order, since later ones read what earlier ones wrote: parameter 1
  // becomes 6, local 2 copies it and is multiplied to 42, and that 42 is then stored through temp
  // 3.
  for (const auto& b : steps) EXPECT_EQ(m_object.TryExpression(b.data()), kTreeTrue);
  EXPECT_EQ(frame->GetParam(1), 6);
  EXPECT_EQ(frame->GetLocal(2), 42);
  // Owner 11 goes through a temp: temp 3 holds 5, so the write lands in temp 5.
  EXPECT_EQ(m_object.GetTemp(5), 42);
  EXPECT_EQ(frame->GetStackObject(), 42);
  EXPECT_EQ(m_object.GetError(), 0);
  // Advertisement operands take a write and read 0; owner 79 maps names 0 to 13.
  const std::array<uint8_t, 16> reads[] = {
      ExpressionBlock(12, 0, 5, 7, 9), ExpressionBlock(12, 0, 2, 7, 0),
      ExpressionBlock(79, 13, 2, 7, 14), ExpressionBlock(79, 14, 2, 7, 0),
      ExpressionBlock(68, 0, 2, 7, 1)};
  // Operator 2 tests equality, so a true result confirms the value read: owner 79 turns 13 into 14
  // and gives 0 for 14, and owner 68 reads 1.
  for (const auto& b : reads) EXPECT_EQ(m_object.TryExpression(b.data()), kTreeTrue);
}

// One byte encodes both owner and data. Bytes 2 to 9 are temps 0 to 7, 10 to 17 locals 0 to 7, 18
// to 25 parameters 0 to 7, and from 26 up a literal equal to the byte minus 126, so 26 is -100 and
// 255 is 129. The table checks the ends of these ranges.
TEST_F(cXObjectTest, PackedOperandBytes) {
  const struct {
    uint8_t combo;
    short owner, data;
  } cases[] = {{0, 3, 11},  {1, 10, 0}, {2, 8, 0},  {9, 8, 7},     {10, 25, 0},
               {17, 25, 7}, {18, 9, 0}, {25, 9, 7}, {26, 7, -100}, {255, 7, 129}};
  for (const auto& c : cases) {
    // No row expects -1, so an output left unwritten fails the comparison.
    short owner = -1, data = -1;
    cXObject::GetShortComboValue(c.combo, &owner, &data);
    EXPECT_EQ(owner, c.owner) << int(c.combo);
    EXPECT_EQ(data, c.data) << int(c.combo);
  }
  EXPECT_EQ(m_object.SetValueInShortOwnerCombo(4, 77), 1);  // temp 2
  EXPECT_EQ(m_object.GetTemp(2), 77);
  EXPECT_EQ(m_object.SetValueInShortOwnerCombo(19, -5), 1);  // param 1
  short value = 0;
  EXPECT_EQ(m_object.GetValueFromShortOwnerCombo(19, &value), 1);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(m_object.GetValueFromShortOwnerCombo(255, &value), 1);
  EXPECT_EQ(value, 129);
  EXPECT_EQ(m_object.SetValueInShortOwnerCombo(26, 1), -1);  // a literal cannot be written
  // The same attempt to write a literal gives kErrNotWritable in an expression but kErrBadOwner
  // here.
  EXPECT_EQ(m_object.GetError(), cXObject::kErrBadOwner);
  m_object.ClearError();
  EXPECT_EQ(m_object.SetValueInShortOwnerCombo(20, 1), -1);  // param 2: the frame has two
  EXPECT_EQ(m_object.GetError(), cXObject::kErrBadParamIndex);
}

}  // namespace
