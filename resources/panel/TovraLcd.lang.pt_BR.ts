<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Tovra</name>
    <message>
        <source>xFileName</source>
        <translation>Nome do Arquivo: </translation>
    </message>
    <message>
        <source>xLineNumber</source>
        <translation>Número da Linha: </translation>
    </message>
    <message>
        <source>xColumnNumber</source>
        <translation>Número da Coluna: </translation>
    </message>
    <message>
        <source>xErrorString</source>
        <translation>Mensagem de Erro: </translation>
    </message>
    <message>
        <source>XmlOpenFileError</source>
        <translation>Erro ao Abrir Arquivo XML</translation>
    </message>
    <message>
        <source>XmlSaveFileError</source>
        <translation>Erro ao Salvar Arquivo XML</translation>
    </message>
    <message>
        <source>XmlParseErrr</source>
        <translation>Erro ao Analisar Arquivo XML</translation>
    </message>
    <message>
        <source>XmlNameError</source>
        <translation>Erro de Nome de Atributo de Nó XML</translation>
    </message>
    <message>
        <source>XmlStatusError</source>
        <translation>Erro de Nó XML</translation>
    </message>
    <message>
        <source>XmlValueError</source>
        <translation>Erro de Valor de Atributo de Nó XML</translation>
    </message>
    <message>
        <source>XmlCreateError</source>
        <translation>Erro ao Criar Dados XML</translation>
    </message>
    <message>
        <source>InitKvelEmpty</source>
        <translation>Biblioteca de Tipos de CLP Vazia</translation>
    </message>
    <message>
        <source>InitPlcTypeError</source>
        <translation>Erro de Tipo de CLP</translation>
    </message>
    <message>
        <source>LogicError</source>
        <translation>Erro de Lógica</translation>
    </message>
    <message>
        <source>StreamOpenFileError</source>
        <translation>Erro ao Abrir Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSaveFileError</source>
        <translation>Erro ao Salvar Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamBufferEmpty</source>
        <translation>Arquivo de Projeto Vazio</translation>
    </message>
    <message>
        <source>StreamGetSectionNameError</source>
        <translation>Erro ao Obter Nome de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamGetSectionLengthError</source>
        <translation>Erro ao Obter Comprimento de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamGetSectionDataError</source>
        <translation>Erro ao Obter Dados de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionAmountError</source>
        <translation>Erro de Quantidade de Seções do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionNameError</source>
        <translation>Erro de Nome de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionLengthError</source>
        <translation>Erro de Comprimento de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>BinaryAddressError</source>
        <translation>Erro de Endereço da Unidade</translation>
    </message>
    <message>
        <source>BinaryBitmapNotFoundError</source>
        <translation>O Compilador Não Encontra o Recurso de Bitmap</translation>
    </message>
    <message>
        <source>BinaryBlockLengthError</source>
        <translation>Dados da Unidade Longos Demais (Mais de 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryGlyphSizeError</source>
        <translation>Fonte Grande Demais (Glifo com Mais de 251 Bytes)</translation>
    </message>
    <message>
        <source>xWrittingPage</source>
        <translation>Número da Página: </translation>
    </message>
    <message>
        <source>xWrittingUnit</source>
        <translation>Número da Unidade: </translation>
    </message>
    <message>
        <source>xWrittingPasswordPage</source>
        <translation>Página de Senha</translation>
    </message>
    <message>
        <source>xBitmapName</source>
        <translation>Nome do Bitmap: </translation>
    </message>
    <message>
        <source>ExchOpenPortError</source>
        <translation>Erro ao Abrir Porta de Comunicação</translation>
    </message>
    <message>
        <source>ExchSendDataError</source>
        <translation>Erro de Comunicação ao Enviar Dados</translation>
    </message>
    <message>
        <source>ExchSendDataLengthError</source>
        <translation>Erro de Comunicação no Comprimento dos Dados Enviados</translation>
    </message>
    <message>
        <source>ExchReceiveDataError</source>
        <translation>Erro de Comunicação ao Receber Dados</translation>
    </message>
    <message>
        <source>ExchReceiveDataLengthError</source>
        <translation>Erro de Comunicação no Comprimento dos Dados Recebidos</translation>
    </message>
    <message>
        <source>ExchTimeoutError</source>
        <translation>Tempo de Espera da Comunicação Esgotado</translation>
    </message>
    <message>
        <source>ExchCrcUnpackError</source>
        <translation>Erro de CRC ao Desempacotar Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchModbusUnpackError</source>
        <translation>Erro de MODBUS ao Desempacotar Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveLengthError</source>
        <translation>Erro de Comprimento do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveCodeError</source>
        <translation>Erro de Código do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveIndexError</source>
        <translation>Erro de Índice do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchUnexpectedReceiveError</source>
        <translation>Comunicação Recebeu Dados Inesperados</translation>
    </message>
    <message>
        <source>ExchUserCancelError</source>
        <translation>Comunicação Cancelada</translation>
    </message>
    <message>
        <source>ExchPasswordError</source>
        <translation>Erro de Senha de Acesso da Comunicação</translation>
    </message>
    <message>
        <source>ExchPlcNameError</source>
        <translation>O tipo do CLP conectado não é igual ao do projeto!</translation>
    </message>
    <message>
        <source>ExchPackSizeError</source>
        <translation>O Tipo de CLP Não Tem Tamanho de Pacote de Comunicação</translation>
    </message>
    <message>
        <source>xDownloadingProgress</source>
        <translation>Progresso do Download</translation>
    </message>
    <message>
        <source>xTovraLcdDevice</source>
        <translation>LCD Varn</translation>
    </message>
    <message>
        <source>xOpenPortErrorAsk</source>
        <translation>Erro ao Abrir Porta de Comunicação, Ver as Configurações de Comunicação?</translation>
    </message>
    <message>
        <source>xStopPlcAsk</source>
        <translation>O CLP está em execução, pará-lo agora?</translation>
    </message>
    <message>
        <source>xSwitchToLadderModeAsk</source>
        <translation>Mudar para o Modo Ladder ?</translation>
    </message>
    <message>
        <source>xSwitchingToLadderModePleaseRetryLater</source>
        <translation>Mudando para o Modo Ladder, Tente Novamente Mais Tarde .</translation>
    </message>
    <message>
        <source>xPleaseInputPassowrdForPlc</source>
        <translation>O CLP está protegido por senha, digite uma senha de acesso</translation>
    </message>
    <message>
        <source>xPlcAttach</source>
        <translation>Conectar ao CLP</translation>
    </message>
    <message>
        <source>xGetPlcName</source>
        <translation>Obter o Nome do CLP</translation>
    </message>
    <message>
        <source>xStatusRead</source>
        <translation>Ler Estado</translation>
    </message>
    <message>
        <source>xStatusWrite</source>
        <translation>Escrever Estado</translation>
    </message>
    <message>
        <source>xPlcDetach</source>
        <translation>Desconectar do CLP</translation>
    </message>
    <message>
        <source>xBinaryLcdClear</source>
        <translation>Limpar Dados do LCD</translation>
    </message>
    <message>
        <source>xBinaryLcdWrite</source>
        <translation>Escrevendo Dados do LCD</translation>
    </message>
    <message>
        <source>xBinaryLcdReset</source>
        <translation>Operação de Dados do LCD Concluída e Reiniciada</translation>
    </message>
    <message>
        <source>xPlcLeftStopped</source>
        <translation>O CLP foi parado para o download e não foi iniciado novamente.</translation>
    </message>
</context>
</TS>
