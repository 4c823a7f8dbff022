# Unity builds (CMAKE_UNITY_BUILD, as the test script builds) compile a layer's files in
# batches, each batch one compiler run: the headers are read once for the batch. Names local
# to a file (anonymous namespaces, file-level constants) then meet the other files' of its
# batch. The files below declare a local name that another file declares too (a helper of the
# same name, a constant of another type): each is compiled on its own. A file added later that
# meets another's names in its batch fails that build with a redefinition or an ambiguous call
# naming both: add it here.
set(ORBEL_UNITY_ALONE
  # The tests' main: in a batch it would come with the support library's other files into a
  # program with a main of its own (the line simulation benchmark).
  src/app/ModeFiles.cpp
  src/app/StartUp.cpp
  src/app/ValidationRuns.cpp
  src/editors/PositionProperties.cpp
  src/editors/PositionTimes.cpp
  src/editors/TreeEditing.cpp
  src/emulator/AccessorySimulation.cpp
  src/emulator/CycleChart.cpp
  src/emulator/EmulatedUnit.cpp
  src/emulator/LoggerControl.cpp
  src/emulator/ProgrammerDebugger.cpp
  src/emulator/Simulation.cpp
  src/emulator/windows/frmSimulation.cpp
  src/generator/BasketCodePrograms.cpp
  src/generator/ChainSubroutines.cpp
  src/generator/CoordinateCreation.cpp
  src/generator/CoordinateExchange.cpp
  src/generator/Destinations.cpp
  src/generator/LidsAndWaiting.cpp
  src/generator/LineSequenceCheck.cpp
  src/generator/MainRoutine.cpp
  src/generator/MakeDriver.cpp
  src/generator/MasterBasketsTable.cpp
  src/generator/MovementChecks.cpp
  src/generator/MovementProcedure.cpp
  src/generator/ParticularSettings.cpp
  src/generator/ProgramCheck.cpp
  src/generator/ProgramFile.cpp
  src/generator/ProgramMenu.cpp
  src/generator/PutSteps.cpp
  src/generator/ResourceNaming.cpp
  src/generator/RobotTravel.cpp
  src/generator/StartupPrograms.cpp
  src/generator/TakeChoice.cpp
  src/generator/TakeSteps.cpp
  src/generator/TreatmentInfo.cpp
  src/generator/windows/frmSequence.cpp
  src/link/BarcodeReader.cpp
  src/link/InstructionEffects.cpp
  src/link/InstrumentCommands.cpp
  src/link/InstrumentPolling.cpp
  src/link/PortAssignment.cpp
  src/link/PortHost.cpp
  src/link/windows/frmGreenLeaf.cpp
  src/model/files/ProjectTextFile.cpp
  src/model/files/ProjectXmlFile.cpp
  src/model/files/Revisions.cpp
  src/model/files/xml/ObjectXml.cpp
  src/model/installation/NewInstallation.cpp
  src/model/objects/SequenceSyntax.cpp
  src/model/objects/clsInstallation.cpp
  src/model/objects/clsModule.cpp
  src/model/objects/clsPanel.cpp
  src/model/objects/clsPosition.cpp
  src/model/queries/IOLookups.cpp
  src/model/wiring/DefaultWiring.cpp
  src/platform/Prompter.cpp
  src/records/BasketRecord.cpp
  src/records/DatabasePasswords.cpp
  src/records/HandOver.cpp
  src/records/LoggingDatabases.cpp
  src/records/ProjectDatabase.cpp
  src/records/Sessions.cpp
  src/records/VisitsList.cpp
  src/records/windows/BasketWindows.cpp
  src/records/windows/frmAnalyzer.cpp
  src/shell/GlobalSettings.cpp
  src/shell/NumericInput.cpp
  src/shell/ProjectSettings.cpp
  src/shell/ReportText.cpp
  src/shell/TipsBook.cpp
  src/shell/windows/FormHelpers.cpp
  src/shell/windows/frmDesc.cpp
  src/shell/windows/frmStart.cpp
  src/shell/windows/frmTip.cpp
  tests/filecommands/TwinFilesTest.cpp
  tests/make/LineChecksTest.cpp
  tests/projectfile/RepeatableRunTest.cpp
  tests/shell/ShortcutListTest.cpp
  tests/support/TestMain.cpp
)
list(TRANSFORM ORBEL_UNITY_ALONE PREPEND "${CMAKE_SOURCE_DIR}/")
# Source file properties belong to the folder that sets them: each folder that makes targets
# of these files calls this.
macro(orbel_unity_alone)
  set_source_files_properties(${ORBEL_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endmacro()
