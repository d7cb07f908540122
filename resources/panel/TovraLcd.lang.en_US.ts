<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Tovra</name>
    <message>
        <source>xFileName</source>
        <translation>File Name: </translation>
    </message>
    <message>
        <source>xLineNumber</source>
        <translation>Line Number: </translation>
    </message>
    <message>
        <source>xColumnNumber</source>
        <translation>Column Number: </translation>
    </message>
    <message>
        <source>xErrorString</source>
        <translation>Error String: </translation>
    </message>
    <message>
        <source>xAttributeName</source>
        <translation>Attribute Name: </translation>
    </message>
    <message>
        <source>XmlOpenFileError</source>
        <translation>Open XML File Error</translation>
    </message>
    <message>
        <source>XmlSaveFileError</source>
        <translation>Save XML File Error</translation>
    </message>
    <message>
        <source>XmlParseErrr</source>
        <translation>Parse XML File Error</translation>
    </message>
    <message>
        <source>XmlNameError</source>
        <translation>XML Node Attribute Name Error</translation>
    </message>
    <message>
        <source>XmlStatusError</source>
        <translation>XML Node Error</translation>
    </message>
    <message>
        <source>XmlValueError</source>
        <translation>XML Node Attribute Value Error</translation>
    </message>
    <message>
        <source>XmlCreateError</source>
        <translation>Creating XML Data Error</translation>
    </message>
    <message>
        <source>InitKvelEmpty</source>
        <translation>PLC Type Library is Empty</translation>
    </message>
    <message>
        <source>InitPlcTypeError</source>
        <translation>PLC Type Error</translation>
    </message>
    <message>
        <source>LogicError</source>
        <translation>Logic Error</translation>
    </message>
    <message>
        <source>StreamOpenFileError</source>
        <translation>Open Project File Error</translation>
    </message>
    <message>
        <source>StreamSaveFileError</source>
        <translation>Save Project File Error</translation>
    </message>
    <message>
        <source>StreamBufferEmpty</source>
        <translation>Project File Empty</translation>
    </message>
    <message>
        <source>StreamGetSectionNameError</source>
        <translation>Project File Get Section Name Error</translation>
    </message>
    <message>
        <source>StreamGetSectionLengthError</source>
        <translation>Project File Get Section Length Error</translation>
    </message>
    <message>
        <source>StreamGetSectionDataError</source>
        <translation>Project File Get Section Data Error</translation>
    </message>
    <message>
        <source>StreamSectionAmountError</source>
        <translation>Project File Section Amount Error</translation>
    </message>
    <message>
        <source>StreamSectionNameError</source>
        <translation>Project File Section Name Error</translation>
    </message>
    <message>
        <source>StreamSectionLengthError</source>
        <translation>Project File Section Length Error</translation>
    </message>
    <message>
        <source>BinaryAddressError</source>
        <translation>Unit Address Error</translation>
    </message>
    <message>
        <source>BinaryBitmapNotFoundError</source>
        <translation>Compiler Can't Find the Bitmap Resource</translation>
    </message>
    <message>
        <source>BinaryBlockLengthError</source>
        <translation>Unit Data Too Long (Over 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryFontLengthError</source>
        <translation>Font Data Too Long (Over 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryBitmapLengthError</source>
        <translation>Bitmap Data Too Long (Over 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryGlyphSizeError</source>
        <translation>Font Too Large (Glyph Over 251 Bytes)</translation>
    </message>
    <message>
        <source>xWrittingPage</source>
        <translation>Page Number: </translation>
    </message>
    <message>
        <source>xWrittingUnit</source>
        <translation>Unit Number: </translation>
    </message>
    <message>
        <source>xWrittingPasswordPage</source>
        <translation>Password Page</translation>
    </message>
    <message>
        <source>xBitmapName</source>
        <translation>Bitmap Name: </translation>
    </message>
    <message>
        <source>ExchOpenPortError</source>
        <translation>Open Communication Port Error</translation>
    </message>
    <message>
        <source>ExchSendDataError</source>
        <translation>Communication Send Data Error</translation>
    </message>
    <message>
        <source>ExchSendDataLengthError</source>
        <translation>Communication Send Data Length Error</translation>
    </message>
    <message>
        <source>ExchReceiveDataError</source>
        <translation>Communication Receive Data Error</translation>
    </message>
    <message>
        <source>ExchReceiveDataLengthError</source>
        <translation>Communication Receive Data Length Error</translation>
    </message>
    <message>
        <source>ExchTimeoutError</source>
        <translation>Communication Wait Timeout</translation>
    </message>
    <message>
        <source>ExchCrcUnpackError</source>
        <translation>Communication Data CRC Unpack Error</translation>
    </message>
    <message>
        <source>ExchModbusUnpackError</source>
        <translation>Communication Data MODBUS Unpack Error</translation>
    </message>
    <message>
        <source>ExchPackReceiveLengthError</source>
        <translation>Communication Data Package Length Error</translation>
    </message>
    <message>
        <source>ExchPackReceiveCodeError</source>
        <translation>Communication Data Package Code Error</translation>
    </message>
    <message>
        <source>ExchPackReceiveIndexError</source>
        <translation>Communication Data Package Index Error</translation>
    </message>
    <message>
        <source>ExchUnexpectedReceiveError</source>
        <translation>Communication Unexpected Receving Data</translation>
    </message>
    <message>
        <source>ExchUserCancelError</source>
        <translation>Communication Canceled</translation>
    </message>
    <message>
        <source>ExchPasswordError</source>
        <translation>Communication Login Password Error</translation>
    </message>
    <message>
        <source>ExchPlcNameError</source>
        <translation>The connected PLC's type is Not equal to project!</translation>
    </message>
    <message>
        <source>ExchPackSizeError</source>
        <translation>The PLC Type Has No Communication Packet Size</translation>
    </message>
    <message>
        <source>xDownloadingProgress</source>
        <translation>Downloading Progress</translation>
    </message>
    <message>
        <source>xTovraLcdDevice</source>
        <translation>LCD Varn</translation>
    </message>
    <message>
        <source>xOpenPortErrorAsk</source>
        <translation>Open Communication Port Error, View the Communication Settings?</translation>
    </message>
    <message>
        <source>xStopPlcAsk</source>
        <translation>PLC is running,Stop it now?</translation>
    </message>
    <message>
        <source>xSwitchToLadderModeAsk</source>
        <translation>Switch to Ladder Mode ?</translation>
    </message>
    <message>
        <source>xSwitchingToLadderModePleaseRetryLater</source>
        <translation>Switching to Ladder Mode, Please Retry Later .</translation>
    </message>
    <message>
        <source>xPleaseInputPassowrdForPlc</source>
        <translation>The PLC was password protected,Please input a login passowrd</translation>
    </message>
    <message>
        <source>xPlcAttach</source>
        <translation>Attach to PLC</translation>
    </message>
    <message>
        <source>xGetPlcName</source>
        <translation>Get PLC's Name</translation>
    </message>
    <message>
        <source>xStatusRead</source>
        <translation>Read Status</translation>
    </message>
    <message>
        <source>xStatusWrite</source>
        <translation>Write Status</translation>
    </message>
    <message>
        <source>xPlcDetach</source>
        <translation>Detach from PLC</translation>
    </message>
    <message>
        <source>xBinaryLcdClear</source>
        <translation>Clear LCD Data</translation>
    </message>
    <message>
        <source>xBinaryLcdWrite</source>
        <translation>Writting LCD Data</translation>
    </message>
    <message>
        <source>xBinaryLcdReset</source>
        <translation>LCD Data Operation Finished and Reset</translation>
    </message>
    <message>
        <source>xPlcLeftStopped</source>
        <translation>The PLC was stopped for the download and has not been started again.</translation>
    </message>
    <message>
        <source>StreamSectionMissingError</source>
        <translation>Project File Section Missing</translation>
    </message>
    <message>
        <source>xSectionName</source>
        <translation>Section Name: </translation>
    </message>
    <message>
        <source>StreamFileVersionError</source>
        <translation>Not a Project File of This Version</translation>
    </message>
    <message>
        <source>xFileVersion</source>
        <translation>File Version: </translation>
    </message>
    <message>
        <source>StreamValueRangeError</source>
        <translation>Project Value Out of Range</translation>
    </message>
    <message>
        <source>xDisplaySize</source>
        <translation>Display Size: </translation>
    </message>
    <message>
        <source>xViewScale</source>
        <translation>View Scale: </translation>
    </message>
    <message>
        <source>xGridSize</source>
        <translation>Grid Size: </translation>
    </message>
    <message>
        <source>xBitmapSize%1%2</source>
        <translation>Bitmap Size: %1, %2 Bytes of Pixels</translation>
    </message>
    <message>
        <source>xRecordName</source>
        <translation>Record: </translation>
    </message>
    <message>
        <source>xRecordByte</source>
        <translation>At Byte: </translation>
    </message>
    <message>
        <source>xNotAFileFifo</source>
        <translation>Is a FIFO (named pipe), not a file</translation>
    </message>
    <message>
        <source>xNotAFileDevice</source>
        <translation>Is a device, not a file</translation>
    </message>
    <message>
        <source>xNotAFileSocket</source>
        <translation>Is a socket, not a file</translation>
    </message>
    <message>
        <source>xNotAFileFolder</source>
        <translation>Is a folder, not a file</translation>
    </message>
    <message>
        <source>xNotAFile</source>
        <translation>Is not a file</translation>
    </message>
    <message>
        <source>xFolderNotWritable</source>
        <translation>Folder That Cannot Be Written: </translation>
    </message>
    <message>
        <source>xSaveOutOfMemory</source>
        <translation>There is not enough memory to save the project</translation>
    </message>
    <message>
        <source>StreamRecordTooLongError</source>
        <translation>Project File Record Too Long</translation>
    </message>
    <message>
        <source>xInRecord</source>
        <translation>In Record: </translation>
    </message>
    <message>
        <source>xRecordLength%1%2</source>
        <translation>Length: %1 Bytes, at Most %2 Expected</translation>
    </message>
    <message>
        <source>xValueLength%1%2</source>
        <translation>Value Length: %1 Bytes, %2 Expected</translation>
    </message>
    <message>
        <source>xExpectedValue%1%2</source>
        <translation>Expected: One Value, %1 (%2)</translation>
    </message>
    <message>
        <source>xValueNumber</source>
        <translation>a Number</translation>
    </message>
    <message>
        <source>xValueFlag</source>
        <translation>a Flag</translation>
    </message>
    <message>
        <source>xValueText</source>
        <translation>a Text</translation>
    </message>
    <message>
        <source>xValueByte</source>
        <translation>a Byte</translation>
    </message>
    <message>
        <source>xExpectedRecordName</source>
        <translation>Expected: A Record Name (Printable Characters Ended by a Zero Byte)</translation>
    </message>
    <message>
        <source>xExpectedLengthField</source>
        <translation>Expected: 4 Bytes of Length After the Record Name</translation>
    </message>
    <message>
        <source>xExpectedVersion</source>
        <translation>Expected Version: </translation>
    </message>
    <message>
        <source>xExpected</source>
        <translation>Expected: </translation>
    </message>
    <message>
        <source>xRangeOf%1%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>xAtLeast%1</source>
        <translation>at Least %1</translation>
    </message>
    <message>
        <source>xPixelBytes%1</source>
        <translation>at Least %1 Bytes of Pixels</translation>
    </message>
    <message>
        <source>xOpenOutOfMemory</source>
        <translation>There is not enough memory to open the project</translation>
    </message>
    <message>
        <source>xProjectTooLarge%1%2</source>
        <translation>The project would make a file of %1 bytes; Open reads at most %2 bytes</translation>
    </message>
    <message>
        <source>xBitmapsTooLarge%1</source>
        <translation>The library&apos;s bitmaps are too large: they take %1 bytes of it, 15 for each byte of their pixels</translation>
    </message>
    <message>
        <source>xExpectedNameEnd</source>
        <translation>Expected: A Zero Byte Ending the Record Name</translation>
    </message>
    <message>
        <source>xFileShorter%1%2</source>
        <translation>The file became shorter while it was read: it had %1 bytes when opened, %2 now</translation>
    </message>
    <message>
        <source>xFileChanged</source>
        <translation>The file was changed while it was read</translation>
    </message>
    <message>
        <source>xFileBeingWritten</source>
        <translation>Another program is writing the file</translation>
    </message>
    <message>
        <source>xTextLength%1%2</source>
        <translation>Text: %1 Characters, at Most %2 Expected</translation>
    </message>
    <message>
        <source>xTextTooLong%1%2%3</source>
        <translation>The project holds a text of %1 characters, beginning &quot;%3&quot;; Open reads texts of at most %2 characters</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>xTovraLcd</source>
        <translation>Varn IHM 1.2</translation>
    </message>
    <message>
        <source>xlbDataPage</source>
        <translation>Display Page</translation>
    </message>
    <message>
        <source>xlbEditVariable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>xlbEditTextList</source>
        <translation>Text List</translation>
    </message>
    <message>
        <source>xlbEditBitmapList</source>
        <translation>Bitmap List</translation>
    </message>
    <message>
        <source>xlbEditStaticText</source>
        <translation>Static Text</translation>
    </message>
    <message>
        <source>xlbEditAnimationText</source>
        <translation>Animation Text</translation>
    </message>
    <message>
        <source>xlbEditStaticBitmap</source>
        <translation>Static Bitmap</translation>
    </message>
    <message>
        <source>xlbEditAnimationBitmap</source>
        <translation>Animation Bitmap</translation>
    </message>
    <message>
        <source>xlbEditStaticProgressBar</source>
        <translation>Static Progress Bar</translation>
    </message>
    <message>
        <source>xlbEditAnimationProgressBar</source>
        <translation>Animation Progress Bar</translation>
    </message>
    <message>
        <source>xlbEditDate</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>xlbEditTime</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>xwtMainWindow</source>
        <translation>Varn IHM 1.2</translation>
    </message>
    <message>
        <source>xwtManager</source>
        <translation>Project Manager</translation>
    </message>
    <message>
        <source>xwtProperty</source>
        <translation>Object Property</translation>
    </message>
    <message>
        <source>xwtMessageOutput</source>
        <translation>Message Output</translation>
    </message>
    <message>
        <source>xmuFile</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>xmuEdit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>xmuEditAdd</source>
        <translation>&amp;Add Object</translation>
    </message>
    <message>
        <source>xmuTools</source>
        <translation>&amp;Tool</translation>
    </message>
    <message>
        <source>xmuView</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>xmuViewScale</source>
        <translation>Sc&amp;ale</translation>
    </message>
    <message>
        <source>xmuHelp</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>xmuSelectLanguage</source>
        <translation>Select Language</translation>
    </message>
    <message>
        <source>xmuFileNew</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>xmuFileOpen</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>xmuFileSave</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>xmuFileSaveAs</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>xmuFileExit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>xmuEditCut</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>xmuEditCopy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>xmuEditPaste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>xmuEditRemove</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>xmuEditMoveUp</source>
        <translation>Move &amp;Up</translation>
    </message>
    <message>
        <source>xmuEditMoveDown</source>
        <translation>Move &amp;Down</translation>
    </message>
    <message>
        <source>xmuEditDataPage</source>
        <translation>[&amp;1] Insert Display Page</translation>
    </message>
    <message>
        <source>xmuEditVariable</source>
        <translation>[&amp;2] Place Variable</translation>
    </message>
    <message>
        <source>xmuEditDate</source>
        <translation>[&amp;3] Place Date</translation>
    </message>
    <message>
        <source>xmuEditTime</source>
        <translation>[&amp;4] Place Time</translation>
    </message>
    <message>
        <source>xmuEditTextList</source>
        <translation>[&amp;5] Place Text List</translation>
    </message>
    <message>
        <source>xmuEditBitmapList</source>
        <translation>[&amp;6] Place Bitmap List</translation>
    </message>
    <message>
        <source>xmuEditStaticText</source>
        <translation>[&amp;7] Place Static Text</translation>
    </message>
    <message>
        <source>xmuEditAnimationText</source>
        <translation>[&amp;8] Place Animation Text</translation>
    </message>
    <message>
        <source>xmuEditStaticBitmap</source>
        <translation>[&amp;9] Place Static Bitmap</translation>
    </message>
    <message>
        <source>xmuEditAnimationBitmap</source>
        <translation>[&amp;A] Place Animation Bitmap</translation>
    </message>
    <message>
        <source>xmuEditStaticProgressBar</source>
        <translation>[&amp;B] Place Static Progress Bar</translation>
    </message>
    <message>
        <source>xmuEditAnimationProgressBar</source>
        <translation>[&amp;C] Place Animation Progress Bar</translation>
    </message>
    <message>
        <source>xmuToolsCompile</source>
        <translation>&amp;Compile...</translation>
    </message>
    <message>
        <source>xmuToolsDownload</source>
        <translation>&amp;Download...</translation>
    </message>
    <message>
        <source>xmuViewGrid</source>
        <translation>&amp;Grid</translation>
    </message>
    <message>
        <source>xmuViewSnapToGrid</source>
        <translation>&amp;Snap to Grid</translation>
    </message>
    <message>
        <source>xmuViewScale100%</source>
        <translation>[&amp;1] Scale 100%</translation>
    </message>
    <message>
        <source>xmuViewScale200%</source>
        <translation>[&amp;2] Scale 200%</translation>
    </message>
    <message>
        <source>xmuViewScale300%</source>
        <translation>[&amp;3] Scale 300%</translation>
    </message>
    <message>
        <source>xmuViewScale400%</source>
        <translation>[&amp;4] Scale 400%</translation>
    </message>
    <message>
        <source>xmuViewPlcType</source>
        <translation>Target Hardware's PLC &amp;Type...</translation>
    </message>
    <message>
        <source>xmuViewHardware</source>
        <translation>LC&amp;D Settings...</translation>
    </message>
    <message>
        <source>xmuViewBitmapLibrary</source>
        <translation>&amp;Bitmap Libray Manager...</translation>
    </message>
    <message>
        <source>xmuViewCommSetting</source>
        <translation>&amp;Communication Settings...</translation>
    </message>
    <message>
        <source>xmuViewToolbar</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>xmuViewDockManager</source>
        <translation>Project &amp;Manager</translation>
    </message>
    <message>
        <source>xmuViewDockProperty</source>
        <translation>Object &amp;Property</translation>
    </message>
    <message>
        <source>xmuHelpAbout</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>xmuHelpContents</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>xmu_en_US</source>
        <translation>English (United States)</translation>
    </message>
    <message>
        <source>xmu_zh_CH</source>
        <translation>Chinese (Simplified)</translation>
    </message>
    <message>
        <source>xmu_pty_PTY</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>xlbToolbarStandard</source>
        <translation>Standard Toolbar</translation>
    </message>
    <message>
        <source>xUntitled</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>xSaveModifiedAsk</source>
        <translation>Do you want to save the modified files?</translation>
    </message>
    <message>
        <source>ExitTovraLcdToChangeOption</source>
        <translation>Varn IHM will now exit in order to change options</translation>
    </message>
    <message>
        <source>xtbEmpty</source>
        <translation>Empty Property</translation>
    </message>
    <message>
        <source>xtbDataPage</source>
        <translation>Display Page Property</translation>
    </message>
    <message>
        <source>xtbVariable</source>
        <translation>Variable Property</translation>
    </message>
    <message>
        <source>xtbDate</source>
        <translation>Date Property</translation>
    </message>
    <message>
        <source>xtbTime</source>
        <translation>Time Property</translation>
    </message>
    <message>
        <source>xtbTextList</source>
        <translation>Text List Property</translation>
    </message>
    <message>
        <source>xtbBitmapList</source>
        <translation>Bitmap List Property</translation>
    </message>
    <message>
        <source>xtbStaticText</source>
        <translation>Static Text Property</translation>
    </message>
    <message>
        <source>xtbAnimationText</source>
        <translation>Animation Text Property</translation>
    </message>
    <message>
        <source>xtbStaticBitmap</source>
        <translation>Static Bitmap Property</translation>
    </message>
    <message>
        <source>xtbAnimationBitmap</source>
        <translation>Animation Bitmap Property</translation>
    </message>
    <message>
        <source>xtbStaticProgressBar</source>
        <translation>Static Progress Bar Property</translation>
    </message>
    <message>
        <source>xtbAnimationProgressBar</source>
        <translation>Animation Progress Bar Property</translation>
    </message>
    <message>
        <source>xlbName</source>
        <translation>Object Name</translation>
    </message>
    <message>
        <source>X, Y</source>
        <translation>X, Y</translation>
    </message>
    <message>
        <source>W, H</source>
        <translation>W, H</translation>
    </message>
    <message>
        <source>xFileCreated</source>
        <translation>File Created</translation>
    </message>
    <message>
        <source>xCannotCreateFile</source>
        <translation>Can Not Create File</translation>
    </message>
    <message>
        <source>xFileCreatingCanceled</source>
        <translation>File Creating Canceled</translation>
    </message>
    <message>
        <source>xFileLoaded</source>
        <translation>File Loaded</translation>
    </message>
    <message>
        <source>xCannotReadFile</source>
        <translation>Can Not Read File</translation>
    </message>
    <message>
        <source>xFileLoadingCanceled</source>
        <translation>File Loading Canceled</translation>
    </message>
    <message>
        <source>xFileSaved</source>
        <translation>File Saved</translation>
    </message>
    <message>
        <source>xCannotWriteFile</source>
        <translation>Can Not  Write File</translation>
    </message>
    <message>
        <source>xFileSavingCanceled</source>
        <translation>File Saving Canceled</translation>
    </message>
    <message>
        <source>xCannotOpenHelpPage</source>
        <translation>Can Not Open the Help Page</translation>
    </message>
    <message>
        <source>xOpenProjectFile</source>
        <translation>Open Project File</translation>
    </message>
    <message>
        <source>xSaveProjectFile</source>
        <translation>Save Project File</translation>
    </message>
    <message>
        <source>xTovraLcdEditorProjectFiles (*.qmx)</source>
        <translation>Varn IHM Project Files (*.qmx)</translation>
    </message>
    <message>
        <source>xSelectPlcType</source>
        <translation>Select PLC Type</translation>
    </message>
    <message>
        <source>xPlcTypeError</source>
        <translation>PLC Type Error</translation>
    </message>
    <message>
        <source>xCompileOuput%1Byte</source>
        <translation>Compile Output %1 Byte(s) [Copied to Clipboard]</translation>
    </message>
    <message>
        <source>xBinarySizeOverflow:%1&gt;%2</source>
        <translation>Panel Image Too Large: %1 Bytes, the PLC Type Holds %2 Bytes</translation>
    </message>
    <message>
        <source>xCompileOutOfMemory</source>
        <translation>There is not enough memory to compile the project</translation>
    </message>
    <message>
        <source>xCommandOutOfMemory</source>
        <translation>There is not enough memory to finish the command</translation>
    </message>
    <message>
        <source>xUnexpectedError</source>
        <translation>The command stopped on an unexpected error</translation>
    </message>
</context>
<context>
    <name>MainAboutWidget</name>
    <message>
        <source>xwtMainAboutWidget</source>
        <translation>About This Software</translation>
    </message>
    <message>
        <source>xlbSoftwareName</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-family:'DejaVu Sans'; font-size:18px; font-weight:600;"&gt;Varn IHM 1.2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>xlbCopyright</source>
        <translation>Varn IHM is the operator panel editor of the Varn suite. This software is provided as is, without warranty of any kind.</translation>
    </message>
    <message>
        <source>xlbCompileDate</source>
        <translation>Compile Version Date</translation>
    </message>
    <message>
        <source>xlbWebLink</source>
        <translation>&lt;a href="https://varn.example.org/en/"&gt;varn.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>xlbMailLink</source>
        <translation>&lt;a href="mailto:support@varn.example.org"&gt;support@varn.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DataPageWidget</name>
    <message>
        <source>xwtDataPageWidget</source>
        <translation>Display Page Property</translation>
    </message>
    <message>
        <source>xgbDataPage</source>
        <translation>Display Page Property</translation>
    </message>
    <message>
        <source>xlbGroupMask</source>
        <translation>Group Mask</translation>
    </message>
</context>
<context>
    <name>EditBaseWidget</name>
    <message>
        <source>xwtEditBaseWidget</source>
        <translation>Basic Property</translation>
    </message>
    <message>
        <source>xgpEditBase</source>
        <translation>Basic Property</translation>
    </message>
    <message>
        <source>xlbX</source>
        <translation>Coordinate X</translation>
    </message>
    <message>
        <source>xlbY</source>
        <translation>Coordinate Y</translation>
    </message>
    <message>
        <source>xcbShow</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>xcbInvert</source>
        <translation>Invert</translation>
    </message>
</context>
<context>
    <name>EditFontWidget</name>
    <message>
        <source>xwtFontWidget</source>
        <translation>Font Property</translation>
    </message>
    <message>
        <source>xgbFont</source>
        <translation>Font Property</translation>
    </message>
    <message>
        <source>xlbFontFamily</source>
        <translation>Font Family</translation>
    </message>
    <message>
        <source>xlbFontSize</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>xcbFontWeight</source>
        <translation>Use Blod</translation>
    </message>
    <message>
        <source>xcbFontItalic</source>
        <translation>Use Italic</translation>
    </message>
    <message>
        <source>xFontSizeRefused%1%2%3</source>
        <translation>Font size %1 cannot be used: a panel carries font sizes from %2 to %3 points.</translation>
    </message>
    <message>
        <source>xFontSizeEmpty%1%2</source>
        <translation>The font size is empty: a panel carries font sizes from %1 to %2 points.</translation>
    </message>
</context>
<context>
    <name>EditAnimationWidget</name>
    <message>
        <source>xwtEditAnimationWidget</source>
        <translation>Animation Property</translation>
    </message>
    <message>
        <source>xgbAnimation</source>
        <translation>Animation Property</translation>
    </message>
    <message>
        <source>xlbVarX</source>
        <translation>Coordinate X Offset</translation>
    </message>
    <message>
        <source>xlbVarY</source>
        <translation>Coordinate Y Offset</translation>
    </message>
    <message>
        <source>xlbVarShow</source>
        <translation>Show Control</translation>
    </message>
    <message>
        <source>xlbVarInvert</source>
        <translation>Invert Control</translation>
    </message>
</context>
<context>
    <name>EditVariableWidget</name>
    <message>
        <source>xwtEditVariableWidget</source>
        <translation>Variable Property</translation>
    </message>
    <message>
        <source>xgbEditVariable</source>
        <translation>Variable Property</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edit Disable</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edit Enable</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edit By Password 0</translation>
    </message>
    <message>
        <source>xcbEditAuto</source>
        <translation>Edit Auto</translation>
    </message>
    <message>
        <source>xlbEditDepth</source>
        <translation>Edit Depth</translation>
    </message>
    <message>
        <source>xlbEditConstType</source>
        <translation>Value Type</translation>
    </message>
    <message>
        <source>xlbEditCharWidth</source>
        <translation>Displayt Character Width</translation>
    </message>
    <message>
        <source>xlbEditDigit</source>
        <translation>Digit</translation>
    </message>
    <message>
        <source>xlbEditValue</source>
        <translation>Value Range</translation>
    </message>
    <message>
        <source>xlbMin</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>xlbMax</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>PLC Variable Address</translation>
    </message>
</context>
<context>
    <name>EditDateWidget</name>
    <message>
        <source>xwtEditDateWidget</source>
        <translation>Date Property</translation>
    </message>
    <message>
        <source>xgbEditDate</source>
        <translation>Date Property</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edit Disable</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edit Enable</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edit By Password 0</translation>
    </message>
</context>
<context>
    <name>EditTimeWidget</name>
    <message>
        <source>xwtEditTimeWidget</source>
        <translation>Time Property</translation>
    </message>
    <message>
        <source>xgbEditTime</source>
        <translation>Time Property</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edit Disable</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edit Enable</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edit By Password 0</translation>
    </message>
</context>
<context>
    <name>EditStaticProgressBarWidget</name>
    <message>
        <source>wxtEditStaticProgressBarWidget</source>
        <translation>Progress Bar Property</translation>
    </message>
    <message>
        <source>xgbEditStaticProgressBar</source>
        <translation>Progress Bar Property</translation>
    </message>
    <message>
        <source>xlbEditWidth</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>xlbEditHeight</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>xlbEditValue</source>
        <translation>Value Range</translation>
    </message>
    <message>
        <source>xlbMin</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>xlbMax</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>PLC Variable Address</translation>
    </message>
</context>
<context>
    <name>EditStaticTextWidget</name>
    <message>
        <source>xwtEditStaticTextWidget</source>
        <translation>Text Property</translation>
    </message>
    <message>
        <source>xgbEditStaticText</source>
        <translation>Text Property</translation>
    </message>
</context>
<context>
    <name>EditStaticBitmapWidget</name>
    <message>
        <source>xwtEditStaticBitmapWidget</source>
        <translation>Bitmap Property</translation>
    </message>
    <message>
        <source>xgbEditStaticBitmap</source>
        <translation>Bitmap Property</translation>
    </message>
    <message>
        <source>xpbSelect</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>EditTextListWidget</name>
    <message>
        <source>xwtEditTextListWidget</source>
        <translation>Text List Property</translation>
    </message>
    <message>
        <source>xgbEditTextList</source>
        <translation>Text List Property</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edit Disable</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edit Enable</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edit By Password 0</translation>
    </message>
    <message>
        <source>xcbEditLoop</source>
        <translation>Edit Loop</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>PLC Variable Address</translation>
    </message>
    <message>
        <source>xcbBit</source>
        <translation>Bit Variable</translation>
    </message>
    <message>
        <source>xlbEditTextList</source>
        <translation>Text List</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remove Text</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Move Up Text</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Move Down Text</translation>
    </message>
    <message>
        <source>xText</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>EditBitmapListWidget</name>
    <message>
        <source>xwtEditBitmapListWidget</source>
        <translation>Bitmap List Property</translation>
    </message>
    <message>
        <source>xgbEditBitmapList</source>
        <translation>Bitmap List Property</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edit Disable</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edit Enable</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edit By Password 0</translation>
    </message>
    <message>
        <source>xcbEditLoop</source>
        <translation>Edit Loop</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>PLC Variable Address</translation>
    </message>
    <message>
        <source>xcbBit</source>
        <translation>Bit Variable</translation>
    </message>
    <message>
        <source>xlbEditBitmapList</source>
        <translation>Bitmap List</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Add Bitmap</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remove Bitmap</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Move Up Bitmap</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Move Down Bitmap</translation>
    </message>
</context>
<context>
    <name>EditCommSettingWidget</name>
    <message>
        <source>xwtEditCommSettingWidget</source>
        <translation>Communication Settings</translation>
    </message>
    <message>
        <source>xttPipe</source>
        <translation>PIPE</translation>
    </message>
    <message>
        <source>xttSerialPort</source>
        <translation>Serial Port</translation>
    </message>
    <message>
        <source>xttTcpIp</source>
        <translation>TCP/IP</translation>
    </message>
    <message>
        <source>xttCanKvaser</source>
        <translation>CAN Kvaser</translation>
    </message>
    <message>
        <source>xpbDefault</source>
        <translation>Set Default</translation>
    </message>
    <message>
        <source>xlbStation</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>xlbPipeName</source>
        <translation>PIPE Name:</translation>
    </message>
    <message>
        <source>xlbPort</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>xgbBusParameters</source>
        <translation>Bus Parameters</translation>
    </message>
    <message>
        <source>xlbBaudRate</source>
        <translation>Baud Rate:</translation>
    </message>
    <message>
        <source>xlbParity</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>xlbStopBit</source>
        <translation>Stop Bits:</translation>
    </message>
    <message>
        <source>xlbIpAddress</source>
        <translation>IP Address:</translation>
    </message>
    <message>
        <source>xlbPortNum</source>
        <translation>Port Number:</translation>
    </message>
    <message>
        <source>xlbChannel</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>xlbCreate</source>
        <translation>Create:</translation>
    </message>
    <message>
        <source>xcbExclusive</source>
        <translation>Exclusive</translation>
    </message>
    <message>
        <source>xcbNoInitAccess</source>
        <translation>No Init Access</translation>
    </message>
    <message>
        <source>xlbBusSpeed</source>
        <translation>Bus Speed:</translation>
    </message>
    <message>
        <source>xlbTseg1</source>
        <translation>TSeg1:</translation>
    </message>
    <message>
        <source>xlbTseg2</source>
        <translation>TSeg2:</translation>
    </message>
    <message>
        <source>xlbSJW</source>
        <translation>SJW</translation>
    </message>
    <message>
        <source>xlbRxEnvelope</source>
        <translation>Receive Envelope</translation>
    </message>
    <message>
        <source>xlbTxEnvelope</source>
        <translation>Transmit Evelope</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EditBitmapLibraryWidget</name>
    <message>
        <source>xwtEditBitmapLibraryWidget</source>
        <translation>Bitmap Library Manager</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Add Bitmap</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remove Bitmap</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Move Up Bitmap</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Move Down Bitmap</translation>
    </message>
    <message>
        <source>xpbModifyName</source>
        <translation>Modify Bitmap Name</translation>
    </message>
    <message>
        <source>xpbZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>xpbZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>xlbScale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>xOpenFile</source>
        <translation>Open Bitmap File</translation>
    </message>
    <message>
        <source>xLoadFailed%1</source>
        <translation>Load Bitmap File Failed: %1</translation>
    </message>
    <message>
        <source>xPictureTooLarge%1%2%3%4</source>
        <translation>The picture is %1 x %2 pixels, a bitmap of %3 bytes; a panel carries bitmaps of at most %4 bytes.</translation>
    </message>
    <message>
        <source>xPictureFileCut%1%2</source>
        <translation>The picture goes on past the first %1 bytes of its file, the most that is read of a picture file; this file has %2 bytes.</translation>
    </message>
    <message>
        <source>xPictureOutOfMemory</source>
        <translation>There is not enough memory to read the picture.</translation>
    </message>
    <message>
        <source>xPictureScreenTooLarge%1%2%3</source>
        <translation>The picture&apos;s screen is %1 x %2 pixels: decoding it would take more than %3 MB, far more than any picture a panel carries takes.</translation>
    </message>
    <message>
        <source>xPictureNoPixels%1%2</source>
        <translation>The picture&apos;s header gives it a size of %1 x %2 pixels: it holds no pixel.</translation>
    </message>
    <message>
        <source>xPictureFramePastScreen%1%2%3%4%5%6</source>
        <translation>The picture&apos;s first frame, %1 x %2 pixels at %3, %4, reaches past its screen of %5 x %6 pixels.</translation>
    </message>
    <message>
        <source>xPictureRowShort%1%2%3</source>
        <translation>Pixel row %1 of the picture holds %2 pixels, fewer than the %3 its header gives.</translation>
    </message>
    <message>
        <source>xPictureFileShort%1</source>
        <translation>The picture goes on past the end of its file, which has %1 bytes.</translation>
    </message>
    <message>
        <source>xBitmapName</source>
        <translation>Bitmap Name</translation>
    </message>
    <message>
        <source>xBitmapNameDuplicate</source>
        <translation>Bitmap Name Already Exist</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EditHardwareWidget</name>
    <message>
        <source>xwtEditHardwareWidget</source>
        <translation>LCD Settings</translation>
    </message>
    <message>
        <source>xgbDisplaySize</source>
        <translation>LCD Size</translation>
    </message>
    <message>
        <source>xlbWidth</source>
        <translation>With Pixel</translation>
    </message>
    <message>
        <source>xlbHeight</source>
        <translation>Height Pixel</translation>
    </message>
    <message>
        <source>122x32</source>
        <translation>122x32</translation>
    </message>
    <message>
        <source>128x64</source>
        <translation>128x64</translation>
    </message>
    <message>
        <source>192x64</source>
        <translation>192x64</translation>
    </message>
    <message>
        <source>160x128</source>
        <translation>160x128</translation>
    </message>
    <message>
        <source>240x64</source>
        <translation>240x64</translation>
    </message>
    <message>
        <source>240x128</source>
        <translation>240x128</translation>
    </message>
    <message>
        <source>320x240</source>
        <translation>320x240</translation>
    </message>
    <message>
        <source>xgbDisplayGrid</source>
        <translation>LCD Grid</translation>
    </message>
    <message>
        <source>xgbDefaultFont</source>
        <translation>Default Font</translation>
    </message>
    <message>
        <source>xlbFontFamily</source>
        <translation>Font Family</translation>
    </message>
    <message>
        <source>xlbFontSize</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>xcbFontWeight</source>
        <translation>Use Blod</translation>
    </message>
    <message>
        <source>xcbFontItalic</source>
        <translation>Use Italic</translation>
    </message>
    <message>
        <source>xgbEditPassword</source>
        <translation>Edit Password</translation>
    </message>
    <message>
        <source>xlbTitle</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>xlbPassword</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>999999</source>
        <translation>999999</translation>
    </message>
    <message>
        <source>000000</source>
        <translation>000000</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MessageBoxWaitWidget</name>
    <message>
        <source>xwtMessageBoxWaitWidget</source>
        <translation>Dealing Progress</translation>
    </message>
    <message>
        <source>xlbType</source>
        <translation> </translation>
    </message>
    <message>
        <source>xlbText</source>
        <translation> </translation>
    </message>
    <message>
        <source>xpbRecord&gt;&gt;</source>
        <translation>Record&gt;&gt;</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
