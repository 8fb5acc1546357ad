// Script function values: a function duplicated for another clip, and a byte-code block run as a
// function.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelString.h"

namespace {

class KelScriptFunctionTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
    SetMember(m_tuk, "mood", KelString::Create("calm"));
    SetMember(m_level, "mood", KelString::Create("busy"));
  }
  static void SetMember(KelValue* owner, const char* name, KelValue* value) {
    const QvStringC key(name);
    owner->GetNativeHashVirtual()->Set(&key, value);
  }
  static KelValue* GetMember(KelValue* owner, const char* name) {
    const QvStringC key(name);
    return owner->GetNativeHashVirtual()->Lookup(&key);
  }
  // Calls `function` for `self` with `args` (argument 0 first); gives the text of its result.
  static std::string Call(KelValue* self, KelValue* function, std::vector<int> args = {}) {
    KelActionInterpreter& in = gKelActionInterpreter;
    const int base = in.stackSize();
    for (auto it = args.rbegin(); it != args.rend(); ++it) in.stackPush(KelInteger::Create(*it));
    in.callFunction(self, function, int(args.size()));
    EXPECT_EQ(in.stackSize(), base + 1);
    QvStringC text;
    in.stackAt(0)->toString(text);
    in.stackPop(in.stackSize() - base);
    return text.c_str();
  }

  KelCIH* m_tuk = nullptr;
};

// A duplicate keeps the form, record, pool, enclosing scope and prototype links of its source and
// runs for the clip it was made for, whose movie it keeps alive.
TEST_F(KelScriptFunctionTest, ADuplicateRunsForItsNewClipAndSharesTheRest) {
  // "tell" reads "mood" where it runs; "count" counts in a variable of the call that made it.
  Run(m_tuk, R"(
    DefineFunction "tell"
      PushStringGetVar "mood"
      Return
    EndFunction
    DefineFunction2 "tell2" flags:0x0 0:suffix
      PushStringGetVar "mood"
      PushStringGetVar "suffix"
      Add2
      Return
    EndFunction
    DefineFunction "makeCounter"
      PushString "n"
      Push0
      DefineLocal
      DefineFunction ""
        PushString "n"
        PushStringGetVar "n"
        Increment
        SetVariable
        PushStringGetVar "n"
        Return
      EndFunction
      Return
    EndFunction
    PushString "count"
    Push0
    PushString "makeCounter"
    CallFunction
    SetVariable
  )");
  for (const char* name : {"tell", "tell2", "count"}) {
    auto* source = static_cast<KelScriptFunction*>(GetMember(m_tuk, name));
    ASSERT_TRUE(source && source->isScriptFunction()) << name;
    const int zombies = m_level->GetZombieCount();
    KelScriptFunction* copy = source->Duplicate(m_level);
    ASSERT_NE(copy, nullptr) << name;
    copy->AddRef();
    EXPECT_EQ(copy->getVtblIndex(), source->getVtblIndex()) << name;
    EXPECT_EQ(copy->GetRecord(), source->GetRecord()) << name;
    EXPECT_EQ(copy->GetBody(), source->GetBody()) << name;
    EXPECT_EQ(copy->GetPool().items, source->GetPool().items) << name;
    EXPECT_EQ(copy->GetScope(), source->GetScope()) << name;
    EXPECT_EQ(copy->GetOwner(), m_level) << name;
    EXPECT_EQ(copy->GetRootAnimation(), m_level) << name;
    EXPECT_EQ(m_level->GetZombieCount(), zombies + 1) << name;
    EXPECT_STREQ(copy->GetName(), source->GetName()) << name;
    KelNativeHash* from = source->GetNativeHash();
    KelNativeHash* to = copy->GetNativeHash();
    ASSERT_NE(from->GetPrototype(), nullptr) << name;
    EXPECT_EQ(to->GetPrototype(), from->GetPrototype()) << name;
    EXPECT_EQ(to->Get__Proto__(), from->Get__Proto__()) << name;
    if (std::string(name) == "count") {
      // One counter for both.
      EXPECT_EQ(Call(m_tuk, source), "1");
      EXPECT_EQ(Call(m_level, copy), "2");
      EXPECT_EQ(Call(m_tuk, source), "3");
    } else if (std::string(name) == "tell2") {
      EXPECT_EQ(Call(m_tuk, source, {7}), "calm7");
      EXPECT_EQ(Call(m_tuk, copy, {8}), "busy8");
    } else {
      EXPECT_EQ(Call(m_tuk, source), "calm");
      EXPECT_EQ(Call(m_tuk, copy), "busy");
    }
    copy->Release();
    gpValuesToRelease->ReleaseValues();
    EXPECT_EQ(m_level->GetZombieCount(), zombies) << name;
  }
  EXPECT_STREQ(static_cast<KelScriptFunction*>(GetMember(m_tuk, "tell"))->GetName(), "tell");
}

// A byte-code block runs as a function for its clip with its own pool: no parameters, no
// prototype object, no duplicate; it is a new value on the release list like any other.
TEST_F(KelScriptFunctionTest, AByteCodeBlockRunsAsAFunctionForItsClip) {
  ActionScript body(R"(
    PushStringDictByte 0
    GetVariable
    PushStringGetVar "extra"
    Add2
    Return
  )");
  ASSERT_TRUE(body.Resolved());
  SetMember(m_tuk, "extra", KelString::Create("!"));
  KelValue* names[] = {KelString::Create("mood")};
  names[0]->AddRef();
  const KelConstantPool pool{1, names};
  auto* block = new KelScriptFunctionByteCodeBlock(
      &body.Image(), body.Image().base, body.Image().size, pool, "onLoad", m_tuk, nullptr);
  EXPECT_EQ(block->getVtblIndex(), kKelTypeScriptFunctionBlock);
  EXPECT_TRUE(block->isScriptFunction());
  EXPECT_TRUE(block->IsReleaseAtEnd());
  EXPECT_STREQ(block->GetName(), "onLoad");
  EXPECT_EQ(block->GetParameterCount(), 0u);
  EXPECT_EQ(block->GetNativeHash()->GetPrototype(), nullptr);
  EXPECT_EQ(block->Duplicate(m_level), nullptr);
  QvStringC text;
  block->toString(text);
  EXPECT_STREQ(text.c_str(), "[function]");
  block->AddRef();
  // Arguments are dropped; the caller's pool is back afterwards.
  const KelConstantPool callerPool = gKelActionInterpreter.m_pool;
  EXPECT_EQ(Call(m_level, block, {1, 2}), "calm!");
  EXPECT_EQ(gKelActionInterpreter.m_pool.items, callerPool.items);
  EXPECT_EQ(Call(m_level, block), "calm!");
  // The definition forms are not listed at construction; a block is.
  Run(m_tuk, "DefineFunction \"plain\"\nEndFunction\n");
  EXPECT_FALSE(GetMember(m_tuk, "plain")->IsReleaseAtEnd());
  // The block holds the movie of its clip until it goes.
  const int zombies = m_level->GetZombieCount();
  block->Release();
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(m_level->GetZombieCount(), zombies - 1);
  names[0]->Release();
}

}  // namespace
