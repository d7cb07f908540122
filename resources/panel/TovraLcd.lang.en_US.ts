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
</context>
</TS>
