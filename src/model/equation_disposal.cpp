#include "model/equation_disposal.h"

#include "core/messages.h"
#include "model/model_state.h"
#include "model/store_state.h"

namespace voq {
namespace {

void DisposeSeriesChain(TSumRecord*& head) {
  while (head != nullptr) {
    TSumRecord* next = head->Next;
    delete head;
    head = next;
  }
}

void DisposeSubstanceChain(TSubstanceBase*& head) {
  while (head != nullptr) {
    TSubstanceBase* next = head->Next;
    head->Done();
    delete head;
    head = next;
  }
}

void DisposeIntegralTerms(TIntegralTermRecord*& head) {
  while (head != nullptr) {
    TIntegralTermRecord* next = head->Next;
    delete head;
    head = next;
  }
}

}  // namespace

void DisposeArgumentListChain(TArgumentListRecord*& head) {
  while (head != nullptr) {
    TArgumentListRecord* next = head->Next;
    delete head;
    head = next;
  }
}

void DisposeDuplicateDescription(TEquationRecord* h) {
  if (h == nullptr || h->DuplicateDescription == nullptr) return;
  TDuplicateDescription* d = h->DuplicateDescription;
  if (d->Equation != nullptr) {
    d->Equation->Next = nullptr;
    DisposeEquationRecord(d->Equation);
  }
  while (d->Loops != nullptr) {
    TDuplicateDescriptionLoop* next = d->Loops->Next;
    delete d->Loops;
    d->Loops = next;
  }
  delete d;
  h->DuplicateDescription = nullptr;
}

void DisposeEquationRecord(TEquationRecord*& h) {
  if (h == nullptr) return;
  TEquationRecord* e = h;
  TEquationRecord* next = e->Next;
  try {
    e->Text.reset();
    delete e->BranchPair;
    e->BranchPair = nullptr;
    std::vector<int32_t>().swap(e->Code);
    std::vector<Extended>().swap(e->Constants);
    std::vector<int32_t>().swap(e->StringOperands);
    DisposeDuplicateDescription(e);
    DisposeArgumentListChain(e->CallLists);
    DisposeArgumentListChain(e->BuiltinCallLists);
    DisposeSubstanceChain(e->SubstanceChain);
    DisposeIntegralTerms(e->IntegralTerms);
    DisposeSeriesChain(e->SeriesChain);
  } catch (...) {
    // A fault while freeing ends the disposal with the record partly freed.
    ThrottledBeep();
    return;
  }
  if (ModelState.CurrentEquation == e) ModelState.CurrentEquation = nullptr;
  h = next;
  delete e;
}

void DisposeEquationChain(TEquationRecord*& h) {
  while (h != nullptr) {
    TEquationRecord* before = h;
    DisposeEquationRecord(h);
    if (h == before) {  // the disposal failed; drop the rest rather than loop
      h = nullptr;
      return;
    }
  }
}

}  // namespace voq
