#include "language/language_state.h"

namespace voq {

TLanguageState LanguageState;

decltype(TLanguageState::EquationTextBuffer)& EquationTextBuffer = LanguageState.EquationTextBuffer;
decltype(TLanguageState::EquationTextLength)& EquationTextLength = LanguageState.EquationTextLength;
decltype(TLanguageState::EquationLineStarts)& EquationLineStarts = LanguageState.EquationLineStarts;
decltype(TLanguageState::EquationLineNo)& EquationLineNo = LanguageState.EquationLineNo;
decltype(TLanguageState::PendingStatements)& PendingStatements = LanguageState.PendingStatements;
decltype(TLanguageState::CommentKind)& CommentKind = LanguageState.CommentKind;
decltype(TLanguageState::CommentScan)& CommentScan = LanguageState.CommentScan;
decltype(TLanguageState::CommentRecordList)& CommentRecordList = LanguageState.CommentRecordList;
decltype(TLanguageState::KeptCommentRecordList)& KeptCommentRecordList = LanguageState.KeptCommentRecordList;
decltype(TLanguageState::TextReader)& TextReader = LanguageState.TextReader;
decltype(TLanguageState::RecompileRequested)& RecompileRequested = LanguageState.RecompileRequested;
decltype(TLanguageState::IntegralTableDirective)& IntegralTableDirective = LanguageState.IntegralTableDirective;
decltype(TLanguageState::PolarAngleChar)& PolarAngleChar = LanguageState.PolarAngleChar;
decltype(TLanguageState::ComplexLetter)& ComplexLetter = LanguageState.ComplexLetter;
decltype(TLanguageState::StringLiteralStack)& StringLiteralStack = LanguageState.StringLiteralStack;
decltype(TLanguageState::StringOutputAssignment)& StringOutputAssignment = LanguageState.StringOutputAssignment;
decltype(TLanguageState::CurrentStatementPosition)& CurrentStatementPosition = LanguageState.CurrentStatementPosition;
decltype(TLanguageState::RangeInFunctionArguments)& RangeInFunctionArguments = LanguageState.RangeInFunctionArguments;
decltype(TLanguageState::RangeInCallArguments)& RangeInCallArguments = LanguageState.RangeInCallArguments;
decltype(TLanguageState::FreshCompileCount)& FreshCompileCount = LanguageState.FreshCompileCount;
decltype(TLanguageState::ExportDirectives)& ExportDirectives = LanguageState.ExportDirectives;
decltype(TLanguageState::SaveLookupDirectives)& SaveLookupDirectives = LanguageState.SaveLookupDirectives;
decltype(TLanguageState::FirstRun)& FirstRun = LanguageState.FirstRun;
decltype(TLanguageState::IfBlockStack)& IfBlockStack = LanguageState.IfBlockStack;
decltype(TLanguageState::IfBlockCounter)& IfBlockCounter = LanguageState.IfBlockCounter;
decltype(TLanguageState::RepeatStack)& RepeatStack = LanguageState.RepeatStack;
decltype(TLanguageState::RepeatCounter)& RepeatCounter = LanguageState.RepeatCounter;
decltype(TLanguageState::InternalLabels)& InternalLabels = LanguageState.InternalLabels;
decltype(TLanguageState::PendingIfNode)& PendingIfNode = LanguageState.PendingIfNode;
decltype(TLanguageState::PendingIfHasElse)& PendingIfHasElse = LanguageState.PendingIfHasElse;
decltype(TLanguageState::LastIfCondition)& LastIfCondition = LanguageState.LastIfCondition;
decltype(TLanguageState::DuplicateOutermost)& DuplicateOutermost = LanguageState.DuplicateOutermost;
decltype(TLanguageState::DuplicateCurrent)& DuplicateCurrent = LanguageState.DuplicateCurrent;
decltype(TLanguageState::DuplicateInnerClosed)& DuplicateInnerClosed = LanguageState.DuplicateInnerClosed;
decltype(TLanguageState::DuplicateCopyText)& DuplicateCopyText = LanguageState.DuplicateCopyText;
decltype(TLanguageState::DuplicateCopyBuild)& DuplicateCopyBuild = LanguageState.DuplicateCopyBuild;
decltype(TLanguageState::DuplicateCopyLoops)& DuplicateCopyLoops = LanguageState.DuplicateCopyLoops;
decltype(TLanguageState::UnbalancedUnit)& UnbalancedUnit = LanguageState.UnbalancedUnit;
decltype(TLanguageState::RepeatLabelPending)& RepeatLabelPending = LanguageState.RepeatLabelPending;
decltype(TLanguageState::InternalLabelsBeforeRepeat)& InternalLabelsBeforeRepeat = LanguageState.InternalLabelsBeforeRepeat;
decltype(TLanguageState::SavedReusableEquations)& SavedReusableEquations = LanguageState.SavedReusableEquations;
decltype(TLanguageState::BodyReuseOpen)& BodyReuseOpen = LanguageState.BodyReuseOpen;
decltype(TLanguageState::ProcedureHeaderText)& ProcedureHeaderText = LanguageState.ProcedureHeaderText;
decltype(TLanguageState::LastHeaderNew)& LastHeaderNew = LanguageState.LastHeaderNew;
decltype(TLanguageState::ImportSource)& ImportSource = LanguageState.ImportSource;
decltype(TLanguageSeams::GeneratedRecorder)& GeneratedStatementRecorder = LanguageState.Seams.GeneratedRecorder;
decltype(TLanguageSeams::CompileGenerated)& CompileGeneratedStatements = LanguageState.Seams.CompileGenerated;
decltype(TLanguageCatalogues::BuiltinFunctionTable)& BuiltinFunctionTable = LanguageState.Catalogues.BuiltinFunctionTable;
decltype(TLanguageCatalogues::BuiltinFunctionLetterIndex)& BuiltinFunctionLetterIndex = LanguageState.Catalogues.BuiltinFunctionLetterIndex;
decltype(TLanguageCatalogues::UnitSystemKeywords)& UnitSystemKeywords = LanguageState.Catalogues.UnitSystemKeywords;
decltype(TLanguageState::PropertyCallRewrite)& PropertyCallRewrite = LanguageState.PropertyCallRewrite;
decltype(TLanguageState::LastPropertyFunction)& LastPropertyFunction = LanguageState.LastPropertyFunction;
decltype(TLanguageState::PropertyNameConstant)& PropertyNameConstant = LanguageState.PropertyNameConstant;
decltype(TLanguageState::CompileOperatorStack)& CompileOperatorStack = LanguageState.CompileOperatorStack;
decltype(TLanguageCatalogues::PropertyFunctionTable)& PropertyFunctionTable = LanguageState.Catalogues.PropertyFunctionTable;
decltype(TLanguageCatalogues::DelimiterChars)& DelimiterChars = LanguageState.Catalogues.DelimiterChars;
decltype(TLanguageCatalogues::TokenSeparators)& TokenSeparators = LanguageState.Catalogues.TokenSeparators;
decltype(TLanguageCatalogues::WordSeparators)& WordSeparators = LanguageState.Catalogues.WordSeparators;
decltype(TLanguageCatalogues::DigitChars)& DigitChars = LanguageState.Catalogues.DigitChars;
decltype(TLanguageCatalogues::NumberChars)& NumberChars = LanguageState.Catalogues.NumberChars;
decltype(TLanguageCatalogues::LetterSet)& LetterSet = LanguageState.Catalogues.LetterSet;
decltype(TLanguageCatalogues::ScannerCharClasses)& ScannerCharClasses = LanguageState.Catalogues.ScannerCharClasses;

}  // namespace voq
