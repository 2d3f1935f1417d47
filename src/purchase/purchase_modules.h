#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// Purchase modules: named sets of reagents that orders are generated from, of two kinds,
// and their links to reagents with the tests each person needs. Anyone may add a module;
// only its creator and "管理员" may change it, its links included.

enum class PurchaseModuleKind { Headcount, Custom };  // the kind box's entries 0 and 1

QString ModuleKindText(PurchaseModuleKind kind);       // "按体检", "自定义"
QString ModuleKindEntryText(PurchaseModuleKind kind);  // the kind box's and the tree root's text
QString ModuleDefaultName(PurchaseModuleKind kind);    // the name an added module is offered

// The module an action is about, as the tree shows it; id 0 when the root or nothing is
// current, which no action treats as a module.
struct ModuleChoice {
    qint64 id = 0;
    QString name;
};

struct PurchaseModule {
    qint64 id = 0;
    QString name;
};
RowsRead<PurchaseModule> ListPurchaseModules(Database& db, PurchaseModuleKind kind);

// The module's 生成人员; empty when there is no such module.
ValueRead<QString> GetModuleCreator(Database& db, qint64 moduleId);

// One link with the reagent it names (empty texts when the reagent is gone; stopped
// reagents are listed all the same).
struct ModuleLink {
    qint64 linkId = 0;
    qint64 reagentId = 0;
    QString tests;  // 测试 as stored
    QString group;
    QString name;
    QString specification;
    QString unit;
    QString manufacturerName;
};
RowsRead<ModuleLink> ListModuleLinks(Database& db, qint64 moduleId);

// The nine texts of a linked-reagent grid row numbered `number`.
QStringList ModuleLinkGridRow(int number, const ModuleLink& link);

// A reagent that may be linked: in use, stocked in at least once, and for head-count
// modules with tests per unit above 0.
struct ModuleCandidate {
    qint64 reagentId = 0;
    QString group;
    QString name;
    QString specification;
    QString unit;
    QString manufacturerName;
};

// The candidates of a typed search, by group: nothing typed lists them all; a first
// character (blanks left out, turned half-width) that is non-ASCII searches names, "A" to
// "z" pinyin codes, anything else lists nothing. The text as typed is looked for anywhere.
RowsRead<ModuleCandidate> SearchModuleCandidates(Database& db, PurchaseModuleKind kind, const QString& typed);

// The seven texts of a candidate-grid row numbered `number`.
QStringList ModuleCandidateGridRow(int number, const ModuleCandidate& candidate);

// The caption above the linked reagents: "  [name]已关联了" + count + `ending`.
QString ModuleLinkCaption(const QString& moduleName, int count, const QString& ending);

struct ModuleOutcome {
    bool ok = false;
    QString message;  // empty: nothing to show
    int flags = 64;
    QString title;
    qint64 id = 0;  // the new module's or link's ID
};

// Who acts, and when.
struct ModuleActor {
    QString userName;
    QDateTime now;
};

// What each guarded action says after the creator's name when it is refused.
enum class ModuleAction { Link, Unlink, EditTests, Rename, Delete };

// The module must be chosen, then the user must be "管理员" or its creator.
ModuleOutcome CheckModuleChange(Database& db, const ModuleChoice& module, const QString& userName, ModuleAction action);

// Links the reagent with 1 test per person and writes the usage-log row, in one
// transaction; a reagent linked already is refused.
ModuleOutcome LinkReagentToModule(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 reagentId,
                                  const QString& reagentName);

// The question asked before a link is removed.
QString UnlinkReagentQuestion(const QString& reagentName, const QString& moduleName);

// Removes a link with its usage-log row in one transaction (the question comes first).
ModuleOutcome UnlinkReagentFromModule(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 linkId,
                                      const QString& reagentName);

// Stores a typed tests-per-person text: a whole number of at least 1, else refused.
ModuleOutcome SetLinkTests(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 linkId,
                           const QString& text);

// Adds a module of the kind; an empty name or one the kind already has is refused.
ModuleOutcome AddPurchaseModule(Database& db, const ModuleActor& actor, PurchaseModuleKind kind, const QString& name);

// Renames the module; its own name counts as taken.
ModuleOutcome RenamePurchaseModule(Database& db, const ModuleActor& actor, PurchaseModuleKind kind,
                                   const ModuleChoice& module, const QString& name);

// The question asked before a module is deleted.
QString DeleteModuleQuestion(const QString& moduleName);

// Deletes the module and its links in one transaction.
ModuleOutcome DeletePurchaseModule(Database& db, const ModuleActor& actor, const ModuleChoice& module);
