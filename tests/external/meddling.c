/* Test routines that change what comes after them or write outside the
 * rooms they are given, without crashing: UPWARD rounds upward from then
 * on, PREC53 sets the x87 precision to 53 bits, COMMA sets a locale with a
 * decimal comma (each answers X); FLOOD writes 64 KB past the end of its
 * text, BEFORE writes before its start; the array procedures BEFOREF write
 * before their inputs and PASTF past their outputs. A listing library, so
 * one file serves every case. */
#include <fenv.h>
#include <locale.h>
#include <string.h>

#include "voq/external.h"

void DLFNames(char* names) { strcpy(names, "UPWARD,PREC53,COMMA,FLOOD,BEFORE"); }
void FDLNames(char* names) { strcpy(names, "BEFOREF,PASTF"); }

static double First(const VoqParamNode* inputs) { return inputs != NULL ? inputs->value : 0; }

double UPWARD(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)text;
  (void)mode;
  fesetround(FE_UPWARD);
  return First(inputs);
}

/* The precision control bits (8 and 9) of the x87 control word: 10 is 53
 * bits. */
double PREC53(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)text;
  (void)mode;
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  word = (unsigned short)((word & ~0x300u) | 0x200u);
  __asm__ volatile("fldcw %0" : : "m"(word));
  return First(inputs);
}

double COMMA(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)text;
  (void)mode;
  setlocale(LC_ALL, "de_DE.utf8");
  return First(inputs);
}

double FLOOD(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)mode;
  memset(text, 'x', VOQ_TEXT_SIZE + 65536);
  return First(inputs);
}

double BEFORE(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)mode;
  memset(text - 64, 'x', 64);
  return First(inputs);
}

void BEFOREF(char* text, int32_t textLength, int32_t* mode, int32_t* inputCount, double* inputs,
             int32_t* outputCount, double* outputs) {
  (void)text;
  (void)textLength;
  (void)inputCount;
  (void)outputCount;
  inputs[-1] = 1;
  outputs[0] = inputs[0];
  *mode = 0;
}

/* Fills VOQ_FDL_MIN_VALUES values more than it was asked for. */
void PASTF(char* text, int32_t textLength, int32_t* mode, int32_t* inputCount, double* inputs,
           int32_t* outputCount, double* outputs) {
  (void)text;
  (void)textLength;
  (void)inputCount;
  int32_t i;
  for (i = 0; i < *outputCount + VOQ_FDL_MIN_VALUES; ++i) outputs[i] = inputs[0];
  *mode = 0;
}
