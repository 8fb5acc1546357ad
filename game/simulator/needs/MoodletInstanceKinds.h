// The moodlet kinds whose own classes only make instances of their own (some keep one stored
// number or flag that travels with the save record), and the kinds that behave exactly as their
// rows say.
#pragma once

#include "game/simulator/needs/Moodlet.h"

namespace Simulation::Moodlets {

// With no override and no field, such a class differs from a plain Moodlet in its dynamic type
// alone. CreateMoodletInstance comes from the base, so the kind adds no tail of its own to a save
// record.
class MoodletAntiTv : public Moodlet {
 public:
  explicit MoodletAntiTv(MoodletData* data) : Moodlet(data) {}
};
class MoodletBackache : public Moodlet {
 public:
  explicit MoodletBackache(MoodletData* data) : Moodlet(data) {}
};
class MoodletBored : public Moodlet {
 public:
  explicit MoodletBored(MoodletData* data) : Moodlet(data) {}
};
class MoodletColdShower : public Moodlet {
 public:
  explicit MoodletColdShower(MoodletData* data) : Moodlet(data) {}
};
class MoodletEnjoyingSolitude : public Moodlet {
 public:
  explicit MoodletEnjoyingSolitude(MoodletData* data) : Moodlet(data) {}
};
class MoodletEnjoyingTheMusic : public Moodlet {
 public:
  explicit MoodletEnjoyingTheMusic(MoodletData* data) : Moodlet(data) {}
};
class MoodletFirstKiss : public Moodlet {
 public:
  explicit MoodletFirstKiss(MoodletData* data) : Moodlet(data) {}
};
class MoodletFreshStart : public Moodlet {
 public:
  explicit MoodletFreshStart(MoodletData* data) : Moodlet(data) {}
};
class MoodletFrightenedByVR : public Moodlet {
 public:
  explicit MoodletFrightenedByVR(MoodletData* data) : Moodlet(data) {}
};
class MoodletInspired : public Moodlet {
 public:
  explicit MoodletInspired(MoodletData* data) : Moodlet(data) {}
};
class MoodletNauseous : public Moodlet {
 public:
  explicit MoodletNauseous(MoodletData* data) : Moodlet(data) {}
};
// Derives from MoodletNauseous, not straight from Moodlet, so a dynamic_cast to MoodletNauseous
// matches this kind too. A rule added to the parent would apply here as well.
class MoodletVRNausea : public MoodletNauseous {
 public:
  explicit MoodletVRNausea(MoodletData* data) : MoodletNauseous(data) {}
};
class MoodletNewCarSmell : public Moodlet {
 public:
  explicit MoodletNewCarSmell(MoodletData* data) : Moodlet(data) {}
};
class MoodletNewHouse : public Moodlet {
 public:
  explicit MoodletNewHouse(MoodletData* data) : Moodlet(data) {}
};
class MoodletPlaguedByNature : public Moodlet {
 public:
  explicit MoodletPlaguedByNature(MoodletData* data) : Moodlet(data) {}
};
class MoodletPowerStudy : public Moodlet {
 public:
  explicit MoodletPowerStudy(MoodletData* data) : Moodlet(data) {}
};
class MoodletRejectedByEx : public Moodlet {
 public:
  explicit MoodletRejectedByEx(MoodletData* data) : Moodlet(data) {}
};
class MoodletRejectedFirstKiss : public Moodlet {
 public:
  explicit MoodletRejectedFirstKiss(MoodletData* data) : Moodlet(data) {}
};
class MoodletStuffed : public Moodlet {
 public:
  explicit MoodletStuffed(MoodletData* data) : Moodlet(data) {}
};
class MoodletSugarRush : public Moodlet {
 public:
  explicit MoodletSugarRush(MoodletData* data) : Moodlet(data) {}
};
class MoodletTastesLikeFridge : public Moodlet {
 public:
  explicit MoodletTastesLikeFridge(MoodletData* data) : Moodlet(data) {}
};
class MoodletTheatreMusic : public Moodlet {
 public:
  explicit MoodletTheatreMusic(MoodletData* data) : Moodlet(data) {}
};
class MoodletTiredFromMoving : public Moodlet {
 public:
  explicit MoodletTiredFromMoving(MoodletData* data) : Moodlet(data) {}
};
class MoodletTooManyPeople : public Moodlet {
 public:
  explicit MoodletTooManyPeople(MoodletData* data) : Moodlet(data) {}
};
class MoodletUnevenCooking : public Moodlet {
 public:
  explicit MoodletUnevenCooking(MoodletData* data) : Moodlet(data) {}
};
class MoodletWitnessedDivorce : public Moodlet {
 public:
  explicit MoodletWitnessedDivorce(MoodletData* data) : Moodlet(data) {}
};

// The kind is a factory for its nested instance class: the table asks it for one prototype when
// its row is parsed, and a loaded instance is cloned from that prototype.
class MoodletCharitable : public Moodlet {
 public:
  class MoodletInstanceCharitable : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    // Must return this nested class. On load the manager clones the prototype and calls DoStream
    // on the clone, so the clone's class decides how the record is read.
    MoodletInstance* Clone() const override;
  };
  explicit MoodletCharitable(MoodletData* data) : Moodlet(data) {}
  // The table builder calls it after the row's values and SetTunables have gone into the type, so
  // the prototype can start from finished values.
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletCryingBaby : public Moodlet {
 public:
  // Adds one number to the base instance. CreateMoodletInstance, Clone and DoStream have to agree
  // on this class, or the number is lost and later records in the save are read from the wrong
  // place.
  class MoodletInstanceCryingBaby : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // Reading and writing must cover the same bytes, because no record length is saved to find the
    // next record by. Saves below version 165 are written with the base DoStream, so the number is
    // not in them.
    void DoStream(ReconBuffer* stream, int version) override;
    // There is no setter, so the number can change only inside the class.
    int32_t StoredValue() const { return m_value; }

   private:
    // Starts at 0, so StoredValue gives 0 until the class itself sets or streams another number.
    int32_t m_value = 0;
  };
  explicit MoodletCryingBaby(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletFeelingAnxious : public Moodlet {
 public:
  // Without a field or a DoStream override its record is as long as a base one. It still has its
  // own Clone so that a loaded instance keeps this class.
  class MoodletInstanceFeelingAnxious : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletFeelingAnxious(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletFulfilled : public Moodlet {
 public:
  class MoodletInstanceFulfilled : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletFulfilled(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletHorrified : public Moodlet {
 public:
  class MoodletInstanceHorrified : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // The flag makes the record longer than a base one. A plain MoodletInstance reading it would
    // leave the flag behind and shift every record after it.
    void DoStream(ReconBuffer* stream, int version) override;
    bool StoredFlag() const { return m_flag; }

   private:
    // False in a new instance, and changed only inside the class, as there is no setter.
    bool m_flag = false;
  };
  explicit MoodletHorrified(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletNegligent : public Moodlet {
 public:
  class MoodletInstanceNegligent : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletNegligent(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletNewStuff : public Moodlet {
 public:
  class MoodletInstanceNewStuff : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // Pairs with Clone: the loader reads the number only because the cloned prototype is of this
    // class.
    void DoStream(ReconBuffer* stream, int version) override;
    int32_t StoredValue() const { return m_value; }

   private:
    int32_t m_value = 0;
  };
  explicit MoodletNewStuff(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletScared : public Moodlet {
 public:
  class MoodletInstanceScared : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // Any field added to the class later has to be streamed here behind a version check, or older
    // saves would be read out of step.
    void DoStream(ReconBuffer* stream, int version) override;
    int32_t StoredValue() const { return m_value; }

   private:
    int32_t m_value = 0;
  };
  explicit MoodletScared(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};
class MoodletStuffTaken : public Moodlet {
 public:
  class MoodletInstanceStuffTaken : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletStuffTaken(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};

// The kind of such a name, or null for any other name.
Moodlet* MakePlainMoodletKind(MoodletNames name, MoodletData* data);

}  // namespace Simulation::Moodlets
