#pragma once
// A master basket: one treatment of the line. It holds the basket codes it applies to and,
// per robot, the sequence of positions a basket of those codes visits (syntax in
// SequenceSyntax.h). One master basket per installation is the template: its codes text is
// "Template" and its sequence the line order of all positions.

#include "model/objects/ModelObject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

class clsPosition;

class clsMasterBasket : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Master Basket");

    clsMasterBasket();

    // -- fields ---------------------------------------------------------------------------
    bool Template = false;
    // FIFO groups: the pseudo character that replaces each group and the group text, e.g.
    // (QChar(11), "(CD)"), in order of appearance.
    struct Pseudo {
        QChar key;
        QString group;
    };
    std::vector<Pseudo> Pseudos;
    QString PseudoString; // the sequence with every FIFO group replaced by its pseudo character
    // Why the last CalculatePseudos refused the sequence (its message); empty when it passed.
    QString NotationFault;
    int SeqIndex = 0;     // number among the master baskets, from 1 (RenumberAllSequencs)
    // Working collections of the program generator.
    QList<int> SeqIndexes;
    QStringList Sequences;
    QList<int> AccCodes; // default code list of GetCodesString
    QString PriorityString;
    int PrioritySUBX = 0;
    bool Unique = false; // the "Special" mark

    // -- protocol -------------------------------------------------------------------------
    void SetNode() override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;
    ModelObject* CopyObject(ModelObject* target) override;

    // -- own members ----------------------------------------------------------------------
    QString Sequence() const { return sequence_; }
    void SetSequence(const QString& sequence); // stores and refreshes the node text
    QString Codes() const { return codes_; }
    // Outside loading the text goes through CheckCodeRanges first and is kept only when it
    // passes.
    void SetCodes(const QString& codes);
    // The type text of the record head (empty for master baskets the program makes).
    QString TypeText() const { return typeText_; }

    // Node text: the codes, ": " and the sequence in shown IDs.
    using ModelObject::SetCaption;
    void SetCaption();
    // The template's codes are the word "Template" in the language of the moment: renaming
    // all objects after a change of language names it anew.
    void RetranslateTemplate();

    QString GetCodesString(const QList<int>& allCodes, const QList<int>* codes = nullptr) const;
    bool Loading(const clsPosition* position) const;
    bool Unloading(const clsPosition* position) const;
    QString RobotSequence(int robot) const;
    QString RobotPseudoString(int robot) const;
    // Every code from FF to TT (the template: the single code 0).
    QList<int> GetCodesCollection() const;
    // The group a pseudo character stands for; empty when none.
    QString PseudoGroup(QChar key) const;

    // Computes PseudoString and Pseudos of the text (empty: the stored sequence) and marks
    // the loading and unloading positions of its FIFO groups. False when the sequence is
    // malformed: NotationFault says why, and unless quiet a message box too.
    bool CalculatePseudos(const QString& sequence = {}, bool quiet = false);
    // Checks and stores a sequence typed in shown IDs; on return the text holds the cleaned
    // sequence in stored IDs.
    bool ChangeSequence(QString& sequence);
    // Asks the user for new codes; true when they changed.
    bool ChangeCode();

private:
    // "Template" marks the template; anything else is the codes text.
    void ReadCodesField(const QString& codes);
    QString typeText_;
    QString sequence_;
    QString codes_;
};

// -- services of the installation over its master baskets ------------------------------------
// (GetAllMasterBaskets and GetDefaultMasterBasket are members of clsInstallation.)
std::vector<clsMasterBasket*> GetAllMasterBaskets();
// Those the program runs: the master baskets whose notation passed its last check
// (NotationFault empty), in the same order. The make writes nothing for the others.
std::vector<clsMasterBasket*> MasterBasketsThatRun();
clsMasterBasket* GetDefaultMasterBasket();

// The first master basket in tree order (the template included) whose range contains the
// code; the template answers code 0.
clsMasterBasket* GetMasterBasketByCode(int code);
// SeqIndex 1, 2, 3 ... in the order of GetAllMasterBaskets.
void RenumberAllSequencs();
// The codes of all master baskets as "01, 02, 07"; codes (when given) receives them.
QString GetDefinedCodesString(QList<int>* codes = nullptr);
// A new master basket below the root with the first free code and the sequence of the first
// master basket (or the line); nullptr when refused. Unless doNotAsk, the sequence window
// opens on it.
clsMasterBasket* AddMasterBasket(bool doNotAsk);
// The FIFO group texts of all master baskets, each once.
QStringList GetAllPseudos();
// The sequence of the last master basket in tree order whose range contains the code.
QString GetLineSequence(int code);

// Checks a typed code range for the master basket: "FF-TT" within 1 to 64 and not reserved
// by another master basket. Rewrites the text as two-digit "FF-TT" when it passes.
bool CheckCodeRanges(QString& codes, const clsMasterBasket* masterBasket);

// Warns that code 64 is reserved when it is defined and a bar code reader is installed.
void CheckCode64Reserved();

// What the master baskets ask of the program generator and the sequence window. Defaults:
// every sequence passes; no window.
struct MasterBasketHooks {
    std::function<bool(const QString& sequence, const QString& pseudo, clsMasterBasket* mb, int flag)>
        checkLineSequence;
    std::function<void(clsMasterBasket*)> showSequenceWindow;
};
MasterBasketHooks& gMasterBasketHooks();

} // namespace orbel
